// Folders of mail kept one file a message: a Maildir (cur/ and new/, the
// flags after ":2," in the names) and an MH folder (files named by their
// numbers). Either is read as one stream of its messages in the order of
// their delivery, each message a part of the stream, with a line end put
// after each so that no line runs from one message into the next. The
// folder is never written: its files are only opened for reading.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

enum class MailFolder { None, Maildir, Mh };

// What kind of mail folder the host directory is: a Maildir has cur/ and
// new/ folders; an MH folder at least one file named by digits and no
// other files besides dot-files (.mh_sequences).
MailFolder mailFolderKind(const std::string& hostDir);

// The folder's messages as one stream: Maildir messages by the delivery
// time their names begin with, then by name, those flagged trashed (T)
// left out and those in new/ fresh; MH messages by their numbers. Empty
// files hold no message. A message that is gone when it is read (another
// mail program moved or deleted it) reads as a short text that says so.
// Nothing when the folder cannot be listed.
std::unique_ptr<InputFile> openMailFolder(const std::string& hostDir);

// The delivery time a Maildir name begins with (seconds), -1 for none.
std::int64_t maildirTime(std::string_view name);
// The flags of a Maildir name ("RS" of "x:2,RS"), empty for none.
std::string_view maildirFlags(std::string_view name);

}  // namespace mavrino::platform
