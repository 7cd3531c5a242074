/*
 * Turns settings text into a ConfigFile and loads one or more files into it. Read walks the text
 * line by line under the object's write lock and gathers comment lines until a section header or
 * key line claims them. parseKeyLine splits each key line and unwraps quoted keys and values.
 * loadConfigFile reads the main file, then each further file into the same object.
 */
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "util/files.h"

namespace plyx::config {

namespace {

// The first '=' or ':' on the line ends the key, so a value may hold either: "a = b:c" gives key a
// and value b:c.
constexpr std::string_view kSeparators = "=:";

std::string_view trimSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

[[noreturn]] void failLine(std::string_view line) {
  throw ReadError(ParseError::kCouldNotParseLine, std::string(line));
}

// A line whose value is malformed is reported without the value, which may be a secret.
[[noreturn]] void failValue(std::string_view line, size_t separator) {
  // Keeps the line up to and including the separator, so "sk = `abc" is reported as "sk = ***".
  failLine(std::string(line.substr(0, separator + 1)) + " ***");
}

struct KeyLine {
  std::string key;
  std::string value;
};

KeyLine parseKeyLine(std::string_view line) {
  std::string_view quote;
  // Three double quotes open a key only when the line is longer than five characters; a shorter
  // such line is taken as a single double-quoted key.
  if (line.starts_with(kTripleQuote) && line.size() > 5) {
    quote = kTripleQuote;
  } else if (line.starts_with('"')) {
    quote = "\"";
  } else if (line.starts_with('`')) {
    quote = "`";
  }

  KeyLine result;
  size_t separator;
  if (!quote.empty()) {
    size_t close = line.find(quote, quote.size());
    if (close == std::string_view::npos) failLine(line);
    separator = line.find_first_of(kSeparators, close + quote.size());
    if (separator == std::string_view::npos) failLine(line);
    // The quoted key is kept untrimmed and may hold separators or blanks: "a=b" = 1 gives key a=b.
    result.key = line.substr(quote.size(), close - quote.size());
  } else {
    separator = line.find_first_of(kSeparators);
    if (separator == std::string_view::npos || separator == 0) failLine(line);
    result.key = trimSpace(line.substr(0, separator));
  }

  std::string_view text = trimSpace(line.substr(separator + 1));
  if (text.size() >= 2 && text.front() == '`') {
    size_t close = text.rfind('`');
    if (close == 0) failValue(line, separator);
    // The value runs to the last backquote, blanks kept: "` x `" gives " x ". A lone opening
    // backquote leaves close at 0, which is an error.
    result.value = text.substr(1, close - 1);
  } else if (text.size() >= 6 && text.starts_with(kTripleQuote)) {
    // close is counted from after the opening quotes, so it is also the value's length: for
    // """a"b""" it is 3 and the value is a"b.
    size_t close = text.substr(kTripleQuote.size()).rfind(kTripleQuote);
    if (close == std::string_view::npos) failValue(line, separator);
    result.value = text.substr(kTripleQuote.size(), close);
  } else {
    result.value = text;
  }
  return result;
}

}  // namespace

void ConfigFile::Read(std::string_view content) {
  auto lock = writeLock();
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());

  std::string section(kDefaultSection);
  std::string pendingComment;
  int counter = 1;
  while (!content.empty()) {
    size_t end = content.find('\n');
    std::string_view line = trimSpace(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

    if (line.empty()) continue;
    if (line.front() == '#' || line.front() == ';') {
      if (!pendingComment.empty()) pendingComment += kLineBreak;
      pendingComment += line;
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      std::string_view name = trimSpace(line.substr(1, line.size() - 2));
      section = name.empty() ? kDefaultSection : name;
      if (!pendingComment.empty()) {
        contents_.sectionComments[section] = std::move(pendingComment);
        pendingComment.clear();
      }
      // A placeholder key " " makes the section exist even with no keys; writing skips that key.
      setValue(section, " ", " ");
      counter = 1;
      // "[]" names the default section, but clearing section makes any key line after it throw
      // below.
      if (name.empty()) section.clear();
      continue;
    }
    if (section.empty()) throw ReadError(ParseError::kBlankSectionName, "");

    KeyLine parsed = parseKeyLine(line);
    // "-" keys become "#1", "#2" and so on, and writing turns them back into "-".
    if (parsed.key == "-") parsed.key = "#" + std::to_string(counter++);
    setValue(section, parsed.key, parsed.value);
    if (!pendingComment.empty()) {
      setKeyComments(section, parsed.key, pendingComment);
      pendingComment.clear();
    }
  }
}

void ConfigFile::ReadFile(const std::string& fileName) {
  std::string content = util::readRegularFile(fileName, kMaxSettingsFileBytes);
  Read(content);
  auto lock = writeLock();
  contents_.fileNames.push_back(fileName);
}

ConfigFile loadConfigFile(const std::string& fileName, const std::vector<std::string>& moreFiles) {
  ConfigFile c(true, true);
  c.ReadFile(fileName);
  for (const std::string& more : moreFiles) c.ReadFile(more);
  return c;
}

}  // namespace plyx::config
