// One item parsed by GMime, and what its parts hold. Only the mail module
// sees GMime's types.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/namespaces.h"
#include "mail/gmimeCalls.h"

namespace mavrino::mail {

// The parsed item; parts point into the item's bytes, which must outlive it.
class MimeTree {
 public:
  explicit MimeTree(std::string_view item);
  ~MimeTree();
  MimeTree(const MimeTree&) = delete;
  MimeTree& operator=(const MimeTree&) = delete;

  // Null when the bytes hold no header that GMime could read.
  GMimeMessage* message() const { return message_; }
  // The mbox postmark line the item began with, or empty.
  const std::string& postmark() const { return postmark_; }
  // Every part that is neither a multipart nor a nested message, in the
  // order they stand; part N is entry N - 1.
  const std::vector<GMimeObject*>& leaves() const { return leaves_; }
  int partNumber(GMimeObject* leaf) const;

  // The bytes of a part as they stand in the item (still encoded).
  std::string_view rawContent(GMimePart* part);
  // The bytes of a message/rfc822 part's content as they stand in the
  // item, for one whose content GMime could not read as a message; empty
  // when they cannot be found.
  std::string_view rawMessage(GMimeObject* messagePart) const;

 private:
  void numberLeaves();

  struct Place {
    GMimeMultipart* parent = nullptr;
    int index = 0;
  };
  std::string postmark_;
  std::string_view item_;  // the bytes GMime reads
  std::unordered_map<GMimeObject*, Place> places_;
  GByteArray* borrowed_ = nullptr;  // the caller's bytes, not owned
  GMimeStream* stream_ = nullptr;
  GMimeParser* parser_ = nullptr;
  GMimeMessage* message_ = nullptr;
  std::vector<GMimeObject*> leaves_;
  std::unordered_map<GMimeObject*, int> numbers_;
  std::deque<std::string> copies_;  // contents that were not in the item's own buffer
};

// "type/subtype" in lower case.
std::string mimeType(GMimeObject* object);

enum class ContentProblem { None, UnknownEncoding, NotBase64, CutShort };
struct DecodedContent {
  std::string bytes;
  ContentProblem problem = ContentProblem::None;
  std::string encodingName;  // the header's word, for a message about it
};
// The part's bytes with their transfer encoding undone (bytes base64 does
// not use are skipped, and said so in `problem`).
DecodedContent decodeContent(GMimePart* part, std::string_view raw);
// The size the decoded bytes will have, without keeping them.
std::int64_t decodedSize(GMimePart* part, std::string_view raw);

}  // namespace mavrino::mail
