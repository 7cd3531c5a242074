#include "config/config_file.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "util/text_replace.h"

namespace plyx::config {

namespace {

constexpr int kMaxExpansionRounds = 200;

std::string sectionOrDefault(std::string_view section) {
  return std::string(section.empty() ? kDefaultSection : section);
}

bool isCommentText(std::string_view text) {
  return !text.empty() && (text.front() == '#' || text.front() == ';');
}

// The first "%(name)s" in `value` (name: one or more characters other than ")"), as
// position and length.
std::optional<std::pair<size_t, size_t>> findReference(const std::string& value) {
  for (size_t start = value.find("%("); start != std::string::npos;
       start = value.find("%(", start + 1)) {
    size_t close = value.find(')', start + 2);
    if (close == std::string::npos) return std::nullopt;
    if (close > start + 2 && close + 1 < value.size() && value[close + 1] == 's') {
      return std::make_pair(start, close + 2 - start);
    }
  }
  return std::nullopt;
}

}  // namespace

ConfigFile::ConfigFile(ConfigFile&& other) noexcept
    : blockMode_(other.blockMode_), prettyFormat_(other.prettyFormat_) {
  std::unique_lock lock(other.mutex_);
  contents_ = std::move(other.contents_);
}

ConfigFile& ConfigFile::operator=(ConfigFile&& other) noexcept {
  if (this != &other) {
    std::scoped_lock lock(mutex_, other.mutex_);
    blockMode_ = other.blockMode_;
    prettyFormat_ = other.prettyFormat_;
    contents_ = std::move(other.contents_);
  }
  return *this;
}

std::shared_lock<std::shared_mutex> ConfigFile::readLock() const {
  return blockMode_ ? std::shared_lock(mutex_) : std::shared_lock<std::shared_mutex>();
}

std::unique_lock<std::shared_mutex> ConfigFile::writeLock() {
  return blockMode_ ? std::unique_lock(mutex_) : std::unique_lock<std::shared_mutex>();
}

std::string ConfigFile::GetValue(std::string_view section, std::string_view key) const {
  auto lock = readLock();
  std::vector<std::string> expanding;
  return lookup(section, key, expanding);
}

std::string ConfigFile::lookup(std::string_view section, std::string_view key,
                               std::vector<std::string>& expanding) const {
  std::string name = sectionOrDefault(section);
  auto found = contents_.data.find(name);
  if (found == contents_.data.end()) throw GetError(ParseError::kSectionNotFound, name);
  auto entry = found->second.find(key);
  if (entry == found->second.end()) {
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) return lookup(name.substr(0, dot), key, expanding);
    throw GetError(ParseError::kKeyNotFound, std::string(key));
  }
  // Remember what is being expanded so that a reference cycle ends instead of recursing
  // without bound.
  expanding.push_back(name + '\0' + std::string(key));
  std::string value = expandReferences(name, entry->second, expanding);
  expanding.pop_back();
  return value;
}

std::string ConfigFile::expandReferences(const std::string& section, std::string value,
                                         std::vector<std::string>& expanding) const {
  const std::string defaultSection(kDefaultSection);
  for (int round = 0; round < kMaxExpansionRounds; ++round) {
    auto reference = findReference(value);
    if (!reference) break;
    std::string matched = value.substr(reference->first, reference->second);
    std::string name = matched.substr(2, matched.size() - 4);

    std::optional<std::string> replacement;
    bool cyclic = std::find(expanding.begin(), expanding.end(), defaultSection + '\0' + name) !=
                  expanding.end();
    if (!cyclic) {
      try {
        replacement = lookup(defaultSection, name, expanding);
      } catch (const GetError&) {
      }
    }
    if (!replacement && section != defaultSection) {
      const KeyValues& own = contents_.data.find(section)->second;
      if (auto raw = own.find(name); raw != own.end()) replacement = raw->second;
    }
    util::replaceAll(value, matched, replacement.value_or(""));
  }
  return value;
}

bool ConfigFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  auto lock = writeLock();
  return setValue(section, key, value);
}

bool ConfigFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  if (key.empty()) return false;
  std::string name = sectionOrDefault(section);
  auto found = contents_.data.find(name);
  if (found == contents_.data.end()) {
    found = contents_.data.emplace(name, KeyValues{}).first;
    contents_.sectionList.push_back(name);
  }
  auto [entry, isNew] = found->second.insert_or_assign(std::string(key), std::string(value));
  if (isNew) contents_.keyList[name].push_back(entry->first);
  return isNew;
}

bool ConfigFile::SetKeyComments(std::string_view section, std::string_view key,
                                std::string_view comments) {
  auto lock = writeLock();
  return setKeyComments(section, key, comments);
}

bool ConfigFile::setKeyComments(std::string_view section, std::string_view key,
                                std::string_view comments) {
  KeyValues& sectionComments = contents_.keyComments[sectionOrDefault(section)];
  if (comments.empty()) {
    if (auto found = sectionComments.find(key); found != sectionComments.end()) {
      sectionComments.erase(found);
    }
    return true;
  }
  std::string text = isCommentText(comments) ? std::string(comments) : "; " + std::string(comments);
  auto [entry, isNew] = sectionComments.insert_or_assign(std::string(key), std::move(text));
  return isNew;
}

std::vector<std::string> ConfigFile::SectionList() const {
  auto lock = readLock();
  return contents_.sectionList;
}

std::vector<std::string> ConfigFile::KeyList(std::string_view section) const {
  auto lock = readLock();
  auto found = contents_.keyList.find(sectionOrDefault(section));
  return found == contents_.keyList.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> ConfigFile::FileNames() const {
  auto lock = readLock();
  return contents_.fileNames;
}

}  // namespace plyx::config
