#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "util/files.h"

namespace plyx::config {

namespace {

bool contains(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

void requireSingleLine(std::string_view text, const std::string& what) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    throw std::invalid_argument(what + " contains a line break");
  }
}

// Blanks at either end of a key or value are trimmed when the line is read.
bool blankAtAnEnd(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  return !text.empty() && (kSpace.find(text.front()) != std::string_view::npos ||
                           kSpace.find(text.back()) != std::string_view::npos);
}

// Whether a key written bare would read back as something else: a separator inside it, a
// first character that makes the line a comment, a section or a quoted key, blanks that
// reading trims, or a byte order mark (skipped at the start of a file).
bool keyNeedsQuotes(const std::string& key) {
  return key.find_first_of("=:") != std::string::npos || blankAtAnEnd(key) ||
         key.starts_with(kByteOrderMark) ||
         std::string_view("\"`#;[").find(key.front()) != std::string_view::npos;
}

bool isNumberedKey(const std::string& key) {
  return key.size() > 1 && key.front() == '#' &&
         key.find_first_not_of("0123456789", 1) == std::string::npos;
}

std::string keyText(const std::string& key) {
  if (isNumberedKey(key)) return "-";
  if (!keyNeedsQuotes(key)) return key;
  if (!contains(key, '`')) return "`" + key + "`";
  if (!contains(key, '"')) return "\"" + key + "\"";
  // Three double quotes end at the first three after the opening ones.
  if (key.find(kTripleQuote) != std::string::npos || key.ends_with('"')) {
    throw std::invalid_argument("key '" + key + "' holds both quote forms");
  }
  return std::string(kTripleQuote) + key + std::string(kTripleQuote);
}

// Backquotes or three double quotes read back any single-line value unchanged; they are used
// for values that would otherwise be taken for quoted text or lose blanks at their ends.
std::string valueText(const std::string& value) {
  if (contains(value, '`') || value.starts_with(kTripleQuote)) {
    return std::string(kTripleQuote) + value + std::string(kTripleQuote);
  }
  if (blankAtAnEnd(value)) return "`" + value + "`";
  return value;
}

}  // namespace

std::string ConfigFile::Image() const {
  auto lock = readLock();
  std::string image;
  const auto& sections = contents_.sectionList;
  for (size_t i = 0; i < sections.size(); ++i) {
    // Keys of the default section need no header only at the top of the file; anywhere
    // else they would be read back into the section above them.
    bool withHeader = i > 0 || sections[i] != kDefaultSection;
    // Without a header or a key, an empty default section would read back as none at all,
    // and its comment as the next section's: it keeps its header, or without a comment it
    // is left out.
    const auto keys = contents_.keyList.find(sections[i]);
    const bool empty = keys == contents_.keyList.end() ||
                       std::all_of(keys->second.begin(), keys->second.end(),
                                   [](const std::string& key) { return key == " "; });
    if (!withHeader && empty) {
      if (!contents_.sectionComments.contains(sections[i])) continue;
      withHeader = true;
    }
    appendSection(image, sections[i], withHeader);
  }
  return image;
}

void ConfigFile::appendSection(std::string& image, const std::string& section,
                               bool withHeader) const {
  requireSingleLine(section, "section name '" + section + "'");
  if (auto comment = contents_.sectionComments.find(section);
      comment != contents_.sectionComments.end()) {
    image.append(comment->second).append(kLineBreak);
  }
  if (withHeader) image.append("[").append(section).append("]").append(kLineBreak);

  const KeyValues& values = contents_.data.find(section)->second;
  auto comments = contents_.keyComments.find(section);
  auto keys = contents_.keyList.find(section);
  for (const std::string& key :
       keys == contents_.keyList.end() ? std::vector<std::string>{} : keys->second) {
    if (key == " ") continue;
    const std::string& value = values.find(key)->second;
    requireSingleLine(key, "key '" + key + "' in section '" + section + "'");
    requireSingleLine(value, "value of key '" + key + "' in section '" + section + "'");
    if (comments != contents_.keyComments.end()) {
      if (auto comment = comments->second.find(key); comment != comments->second.end()) {
        image.append(comment->second).append(kLineBreak);
      }
    }
    image.append(keyText(key))
        .append(prettyFormat_ ? " = " : "=")
        .append(valueText(value))
        .append(kLineBreak);
  }
  image.append(kLineBreak);
}

void saveConfigData(const ConfigFile& c, std::ostream& out) {
  std::string image = c.Image();
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  out.flush();
  if (!out) throw std::runtime_error("could not write the configuration data");
}

void saveConfigFile(const ConfigFile& c, const std::string& fileName) {
  util::writeFileAtomically(fileName, c.Image(), 0600);
}

}  // namespace plyx::config
