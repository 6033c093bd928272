/*
 * Turns mailcap text into entries, picks the first that fits a MIME type and expands its command
 * into a shell command line. Physical lines are joined into one entry, the entry is split into
 * fields, and the fields fill a MailcapEntry. The lookup keeps file order and leaves running a
 * test to the caller's callback. Escapes are resolved in two steps: semicolons while splitting,
 * percent signs while expanding.
 */
#include "mail/mailcap.h"

#include "core/namespaces.h"
#include "platform/Shell.h"

namespace mavrino::mail {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return std::string(s);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The fields of an entry, split at semicolons a backslash does not escape.
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      // Only a backslash before a semicolon is dropped; any other stays, since mailcapCommand
      // still has to see "\%". Taking two characters at once also means that in "a\\;b" the second
      // backslash escapes nothing and the semicolon splits.
      if (line[i + 1] != ';') field += '\\';
      field += line[++i];
    } else if (line[i] == ';') {
      fields.push_back(trimmed(field));
      field.clear();
    } else {
      field += line[i];
    }
  }
  // This runs for an empty last field too, so there is at least one field and entryOf can read
  // fields[0].
  fields.push_back(trimmed(field));
  return fields;
}

MailcapEntry entryOf(std::string_view line) {
  std::vector<std::string> fields = fieldsOf(line);
  MailcapEntry e;
  e.type = lower(fields[0]);
  if (e.type.find('/') == std::string::npos) e.type += "/*";
  if (fields.size() > 1) e.command = fields[1];
  for (std::size_t i = 2; i < fields.size(); ++i) {
    // Without "=" the find gives npos and the whole field is the name, as for a plain flag.
    const std::string name = lower(fields[i].substr(0, fields[i].find('=')));
    if (trimmed(name) == "copiousoutput") e.copiousOutput = true;
    if (trimmed(name) == "needsterminal") e.needsTerminal = true;
    if (trimmed(name) == "test" && fields[i].find('=') != std::string::npos)
      e.test = trimmed(fields[i].substr(fields[i].find('=') + 1));
  }
  return e;
}

bool typeMatches(const std::string& pattern, const std::string& type) {
  if (pattern == type) return true;
  const std::size_t slash = pattern.find('/');
  return pattern.compare(slash, std::string::npos, "/*") == 0 &&
         type.compare(0, slash + 1, pattern, 0, slash + 1) == 0;
}

}  // namespace

std::vector<MailcapEntry> parseMailcap(std::string_view text) {
  std::vector<MailcapEntry> entries;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(at, end - at);
    at = end + 1;
    // The CR has to go first, or the backslash of a CRLF line would not be found at its end.
    if (piece.ends_with('\r')) piece.remove_suffix(1);
    if (piece.ends_with('\\')) {
      line += piece.substr(0, piece.size() - 1);
      continue;
    }
    line += piece;
    std::string entry = trimmed(line);
    line.clear();
    if (entry.empty() || entry.front() == '#') continue;
    MailcapEntry e = entryOf(entry);
    if (!e.command.empty()) entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<std::string> mailcapFiles(const platform::Env& env, const std::string& home) {
  std::vector<std::string> files;
  if (auto list = platform::environmentValue(env, "MAILCAPS")) {
    std::size_t start = 0;
    while (start <= list->size()) {
      std::size_t end = list->find(':', start);
      if (end == std::string::npos) end = list->size();
      // Empty names are skipped: "a::b" gives two files, and a list that is set but empty gives
      // none, without the defaults.
      if (end > start) files.push_back(list->substr(start, end - start));
      start = end + 1;
    }
    return files;
  }
  if (!home.empty()) files.push_back(home + "/.mailcap");
  files.push_back("/etc/mailcap");
  return files;
}

const MailcapEntry* findMailcapEntry(const std::vector<MailcapEntry>& entries,
                                     std::string_view mimeType,
                                     const std::function<bool(const MailcapEntry&)>& passes) {
  const std::string type = lower(mimeType);
  for (const MailcapEntry& e : entries) {
    if (!typeMatches(e.type, type)) continue;
    // The pointer leads into `entries`, so it holds only while that vector is unchanged.
    if (e.test.empty() || passes(e)) return &e;
  }
  return nullptr;
}

std::string mailcapCommand(std::string_view command, std::string_view mimeType,
                           const std::string& file) {
  std::string out;
  bool hadFile = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == '\\' && i + 1 < command.size() && command[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A quote right before %s or %t that closes right after it goes too.
    const bool quoted = (c == '\'' || c == '"') && i + 3 < command.size() &&
                        command[i + 1] == '%' && (command[i + 2] == 's' || command[i + 2] == 't') &&
                        command[i + 3] == c;
    // For "'%s'" at i = 0, `at` is 1 and `last` 2; i then becomes 3, the closing quote, which the
    // loop steps over.
    const std::size_t at = quoted ? i + 1 : i;
    if (command[at] != '%' || at + 1 >= command.size()) {
      out += c;
      continue;
    }
    const char what = command[at + 1];
    std::size_t last = at + 1;
    if (what == 's') {
      out += platform::shellQuote(file);
      hadFile = true;
    } else if (what == 't') {
      out += platform::shellQuote(mimeType);
    } else if (what == '%') {
      out += '%';
    } else if (what == '{') {
      last = command.find('}', at);
      // An unclosed brace takes the rest of the command with it.
      if (last == std::string_view::npos) last = command.size() - 1;
      out += "''";
    } else if (what == 'n' || what == 'F') {
      out += "''";
    } else {
      out += '%';
      // The letter is left for the next round, so an unknown "%x" comes out as "%x".
      last = at;
    }
    i = quoted && (what == 's' || what == 't') ? last + 1 : last;
  }
  // An escaped "%%s" or "\%s" does not count as the file, so the redirection is still added.
  if (!hadFile) out += " < " + platform::shellQuote(file);
  return out;
}

}  // namespace mavrino::mail
