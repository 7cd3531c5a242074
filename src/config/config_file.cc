/*
 * Stores one parsed INI file in Contents. Each public method takes the shared or exclusive lock
 * (only when block mode is on) and then calls an unlocked private helper. GetValue resolves a key,
 * falling back through parent dotted sections, and expands "%(name)s" references through lookup
 * and expandReferences. Those two recurse into each other and share one Expansion state that
 * bounds depth, lookup count and result length. The setters keep sectionList and keyList in step
 * with data, so sections and keys stay in their insertion order.
 */
#include "config/config_file.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "util/text_replace.h"

namespace plyx::config {

namespace {

// Each round replaces one reference name in all its occurrences. After 200 rounds, whatever
// references remain are returned as they stand.
constexpr int kMaxExpansionRounds = 200;

// An empty section name means DEFAULT in every operation.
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
    // The check close + 1 < value.size() keeps the read of the 's' inside the string.
    if (close > start + 2 && close + 1 < value.size() && value[close + 1] == 's') {
      return std::make_pair(start, close + 2 - start);
    }
  }
  return std::nullopt;
}

// Counts occurrences that do not overlap, because the search resumes past each match. For example,
// "aaaa" holds "aa" 2 times. The only caller passes a matched reference of at least five
// characters.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace

// Only the source is locked, because the new object is not yet visible to other threads. The mutex
// itself is not movable, so the new object starts with a fresh one.
ConfigFile::ConfigFile(ConfigFile&& other) noexcept
    : blockMode_(other.blockMode_), prettyFormat_(other.prettyFormat_), limits_(other.limits_) {
  std::unique_lock lock(other.mutex_);
  contents_ = std::move(other.contents_);
}

ConfigFile& ConfigFile::operator=(ConfigFile&& other) noexcept {
  if (this != &other) {
    // scoped_lock takes both mutexes with deadlock avoidance, so two objects moved into each other
    // from two threads cannot deadlock.
    std::scoped_lock lock(mutex_, other.mutex_);
    blockMode_ = other.blockMode_;
    prettyFormat_ = other.prettyFormat_;
    limits_ = other.limits_;
    contents_ = std::move(other.contents_);
  }
  return *this;
}

// With block mode off, an empty lock that owns no mutex is returned, so every caller's lock line
// becomes a no-op.
std::shared_lock<std::shared_mutex> ConfigFile::readLock() const {
  return blockMode_ ? std::shared_lock(mutex_) : std::shared_lock<std::shared_mutex>();
}

std::unique_lock<std::shared_mutex> ConfigFile::writeLock() {
  return blockMode_ ? std::unique_lock(mutex_) : std::unique_lock<std::shared_mutex>();
}

// The state of one GetValue: which values are being expanded (so a reference cycle ends),
// how many lookups it took and the key the caller asked for (named in errors).
struct ConfigFile::Expansion {
  // Each entry is "section", then a NUL character, then "key", for a value whose expansion is in
  // progress.
  std::vector<std::string> expanding;
  std::size_t lookups = 0;
  std::string key;
};

std::string ConfigFile::GetValue(std::string_view section, std::string_view key) const {
  auto lock = readLock();
  // The read lock is held for the whole recursive expansion. state.key keeps the requested key for
  // every error message, even when the failing value is a nested one.
  Expansion state{{}, 0, std::string(key)};
  return lookup(section, key, state);
}

// A missing key is retried in the parent section by dropping the last ".part": "a.b.c" is tried,
// then "a.b", then "a", then GetError kKeyNotFound. If a parent section is absent, the result is
// kSectionNotFound naming that parent. These retries do not count against the limits.
std::string ConfigFile::lookup(std::string_view section, std::string_view key,
                               Expansion& state) const {
  std::string name = sectionOrDefault(section);
  auto found = contents_.data.find(name);
  if (found == contents_.data.end()) throw GetError(ParseError::kSectionNotFound, name);
  auto entry = found->second.find(key);
  if (entry == found->second.end()) {
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) return lookup(name.substr(0, dot), key, state);
    throw GetError(ParseError::kKeyNotFound, std::string(key));
  }
  // References that nest or fan out can grow a value exponentially; the limits turn such a
  // file into a parse failure instead of a hang.
  if (++state.lookups > limits_.maxLookups) {
    throw ExpansionError(
        state.key, "references need more than " + std::to_string(limits_.maxLookups) + " lookups");
  }
  if (state.expanding.size() >= limits_.maxDepth) {
    throw ExpansionError(
        state.key, "references nest deeper than " + std::to_string(limits_.maxDepth) + " levels");
  }
  // The entry is pushed before expanding, so a reference back to this same value is seen as a
  // cycle. It is popped afterwards, so a sibling reference may expand the same value again.
  state.expanding.push_back(name + '\0' + std::string(key));
  std::string value = expandReferences(name, entry->second, state);
  state.expanding.pop_back();
  return value;
}

// Each round takes the first reference and resolves its name. A DEFAULT value is expanded through
// lookup unless it is cyclic. Otherwise the raw value from the value's own section is used. An
// unknown name becomes the empty string. Every occurrence of the reference is then replaced.
std::string ConfigFile::expandReferences(const std::string& section, std::string value,
                                         Expansion& state) const {
  const std::string defaultSection(kDefaultSection);
  for (int round = 0; round < kMaxExpansionRounds; ++round) {
    auto reference = findReference(value);
    if (!reference) break;
    std::string matched = value.substr(reference->first, reference->second);
    std::string name = matched.substr(2, matched.size() - 4);

    std::optional<std::string> replacement;
    // The cycle check looks only at DEFAULT entries, because only DEFAULT lookups recurse.
    bool cyclic = std::find(state.expanding.begin(), state.expanding.end(),
                            defaultSection + '\0' + name) != state.expanding.end();
    // A name the default section lacks is looked for without an exception: a file can make
    // hundreds of thousands of such references, and each thrown one costs microseconds.
    const auto defaults = contents_.data.find(defaultSection);
    if (!cyclic && defaults != contents_.data.end() && defaults->second.contains(name)) {
      replacement = lookup(defaultSection, name, state);
    }
    if (!replacement && section != defaultSection) {
      // lookup found this section before calling here, so find cannot return end.
      const KeyValues& own = contents_.data.find(section)->second;
      // Own-section text is inserted unexpanded, and later rounds expand it. For example, a =
      // "%(a)s" in a non-default section replaces itself every round until the 200 rounds end.
      if (auto raw = own.find(name); raw != own.end()) replacement = raw->second;
    }
    const std::string text = replacement.value_or("");
    const std::size_t count = occurrences(value, matched);
    // For "%(x)s-%(x)s" (11 bytes), a matched reference of 5 bytes and text "abc": count 2, so
    // grown = 11 − 10 + 6 = 7, which is the length of "abc-abc".
    const std::size_t grown = value.size() - count * matched.size() + count * text.size();
    // Only growth past maxLength is refused. A replacement that shrinks the value, or keeps its
    // size, goes through even when the value is already over the limit.
    if (grown > value.size() && grown > limits_.maxLength) {
      throw ExpansionError(state.key, "references expand to more than " +
                                          std::to_string(limits_.maxLength) + " bytes");
    }
    util::replaceAll(value, matched, text);
  }
  return value;
}

bool ConfigFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  auto lock = writeLock();
  return setValue(section, key, value);
}

// A new section is appended to sectionList and a new key to keyList. An existing key keeps its
// place and only its value changes.
bool ConfigFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  // An empty key is refused before the section lookup, so it never creates a section.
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

// The section is erased from data, the order lists and both comment maps. When it is absent,
// nothing is touched.
bool ConfigFile::RemoveSection(std::string_view section) {
  auto lock = writeLock();
  const std::string name = sectionOrDefault(section);
  if (contents_.data.erase(name) == 0) return false;
  std::erase(contents_.sectionList, name);
  contents_.keyList.erase(name);
  contents_.sectionComments.erase(name);
  contents_.keyComments.erase(name);
  return true;
}

bool ConfigFile::RemoveKey(std::string_view section, std::string_view key) {
  auto lock = writeLock();
  const std::string name = sectionOrDefault(section);
  const auto found = contents_.data.find(name);
  if (found == contents_.data.end()) return false;
  const auto entry = found->second.find(key);
  if (entry == found->second.end()) return false;
  found->second.erase(entry);
  std::erase(contents_.keyList[name], key);
  if (auto comments = contents_.keyComments.find(name); comments != contents_.keyComments.end()) {
    if (auto comment = comments->second.find(key); comment != comments->second.end()) {
      comments->second.erase(comment);
    }
  }
  return true;
}

bool ConfigFile::SetKeyComments(std::string_view section, std::string_view key,
                                std::string_view comments) {
  auto lock = writeLock();
  return setKeyComments(section, key, comments);
}

// Removing a comment returns true whether or not one existed. Either way, operator[] leaves an
// entry for the section in keyComments.
bool ConfigFile::setKeyComments(std::string_view section, std::string_view key,
                                std::string_view comments) {
  KeyValues& sectionComments = contents_.keyComments[sectionOrDefault(section)];
  if (comments.empty()) {
    if (auto found = sectionComments.find(key); found != sectionComments.end()) {
      sectionComments.erase(found);
    }
    return true;
  }
  // For example, "note" becomes "; note", while "# note" and "; note" are stored as given.
  std::string text = isCommentText(comments) ? std::string(comments) : "; " + std::string(comments);
  auto [entry, isNew] = sectionComments.insert_or_assign(std::string(key), std::move(text));
  return isNew;
}

std::vector<std::string> ConfigFile::SectionList() const {
  auto lock = readLock();
  // A copy is returned, so the caller can use it after the lock is released.
  return contents_.sectionList;
}

std::vector<std::string> ConfigFile::KeyList(std::string_view section) const {
  auto lock = readLock();
  auto found = contents_.keyList.find(sectionOrDefault(section));
  // An unknown section gives an empty list instead of an error.
  return found == contents_.keyList.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> ConfigFile::FileNames() const {
  auto lock = readLock();
  return contents_.fileNames;
}

}  // namespace plyx::config
