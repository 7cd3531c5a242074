#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_errors.h"

namespace plyx::config {

/// The section that holds keys written before any section header; an empty section name
/// given to any operation means this section.
inline constexpr std::string_view kDefaultSection = "DEFAULT";

/// The quotes around a value that spans lines, and the line break that joins the lines plyx
/// puts together (in comments it reads, and in the text it writes).
inline constexpr std::string_view kTripleQuote = R"(""")";
inline constexpr std::string_view kLineBreak = "\r\n";
/// The UTF-8 byte order mark, skipped at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Limits that keep a hostile or damaged settings file from hanging the program: the size of
/// a file that is read at all, and how far "%(name)s" references may expand one value (how
/// deep they nest, how many lookups they take, how long the result grows).
struct ExpansionLimits {
  std::size_t maxDepth = 20;
  std::size_t maxLookups = 10000;
  std::size_t maxLength = 64 * 1024;
};
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

/// One parsed INI settings file that keeps comments and the order of sections and keys, so
/// that a file read, changed in one key and written back keeps its layout.
///
/// Errors are thrown: GetError and ReadError (both ConfigError, with a ParseError code) for
/// lookups and parsing, std::system_error for the operating system's failures to read or
/// write, std::invalid_argument for text the file format cannot hold.
///
/// With block mode on, reads share and writes exclude an internal lock, so one object may be
/// used from several threads. Files on disk are not locked here: callers that load, change
/// and save a file hold a util::FileLock around the sequence.
class ConfigFile {
 public:
  explicit ConfigFile(bool blockMode = true, bool prettyFormat = true)
      : blockMode_(blockMode), prettyFormat_(prettyFormat) {}

  /// Replaces the expansion limits; for tests that need small ones.
  void SetExpansionLimits(ExpansionLimits limits) { limits_ = limits; }
  ConfigFile(ConfigFile&& other) noexcept;
  ConfigFile& operator=(ConfigFile&& other) noexcept;
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  /// The value of `key`, with "%(name)s" references expanded. A key missing from a dotted
  /// section "a.b" is looked up in "a". Throws GetError, or ExpansionError when the
  /// references go past the expansion limits.
  std::string GetValue(std::string_view section, std::string_view key) const;

  /// Stores `value`; true when the key was new. An empty key stores nothing (false).
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);

  /// Drops `section` with its keys and comments; false when there was no such section.
  bool RemoveSection(std::string_view section);

  /// Drops `key` of `section` with its comment; false when the section does not hold it.
  bool RemoveKey(std::string_view section, std::string_view key);

  /// Sets the comment written above `key` ("; " is prepended unless it starts with "#" or
  /// ";"); empty `comments` removes it. True when the key had no comment before.
  bool SetKeyComments(std::string_view section, std::string_view key, std::string_view comments);

  /// Parses one file image into this object; its values replace existing ones. Throws
  /// ReadError at the first bad line.
  void Read(std::string_view content);

  /// Reads the file `fileName` as Read does and records its name. Only a regular file of at
  /// most kMaxSettingsFileBytes is read; anything else throws std::runtime_error.
  void ReadFile(const std::string& fileName);

  /// The whole file image, lines ended by CR LF. Throws std::invalid_argument when a section
  /// name, key or value holds a line break, which would corrupt the file, or a key holds a
  /// backquote and three double quotes (or one at its end), which no quoting reads back.
  std::string Image() const;

  std::vector<std::string> SectionList() const;
  std::vector<std::string> KeyList(std::string_view section) const;
  std::vector<std::string> FileNames() const;

 private:
  using KeyValues = std::map<std::string, std::string, std::less<>>;

  struct Contents {
    std::vector<std::string> fileNames;
    std::map<std::string, KeyValues, std::less<>> data;
    std::vector<std::string> sectionList;
    std::map<std::string, std::vector<std::string>, std::less<>> keyList;
    std::map<std::string, std::string, std::less<>> sectionComments;
    std::map<std::string, KeyValues, std::less<>> keyComments;
  };

  std::shared_lock<std::shared_mutex> readLock() const;
  std::unique_lock<std::shared_mutex> writeLock();

  // The unlocked paths, for callers that already hold the lock.
  bool setValue(std::string_view section, std::string_view key, std::string_view value);
  bool setKeyComments(std::string_view section, std::string_view key, std::string_view comments);
  struct Expansion;
  std::string lookup(std::string_view section, std::string_view key, Expansion& state) const;
  std::string expandReferences(const std::string& section, std::string value,
                               Expansion& state) const;
  void appendSection(std::string& image, const std::string& section, bool withHeader) const;

  mutable std::shared_mutex mutex_;
  bool blockMode_;
  bool prettyFormat_;
  ExpansionLimits limits_;
  Contents contents_;
};

/// Reads `fileName`, then each of `moreFiles` in order (later values replace earlier ones)
/// into a new object with block mode and pretty format on. The first file that cannot be
/// opened or parsed ends the load with its error.
ConfigFile loadConfigFile(const std::string& fileName,
                          const std::vector<std::string>& moreFiles = {});

/// Writes the file image of `c` to `out` in one go. Throws std::runtime_error when the
/// stream fails.
void saveConfigData(const ConfigFile& c, std::ostream& out);

/// Replaces `fileName` with the image of `c` atomically, with mode 0600: on failure the old
/// file is left as it was.
void saveConfigFile(const ConfigFile& c, const std::string& fileName);

}  // namespace plyx::config
