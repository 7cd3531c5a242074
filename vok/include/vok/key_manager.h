#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vok {

/// The key-manager file written when none exists: four members, one per line, tab-indented,
/// no line feed after the closing brace.
inline constexpr std::string_view kDefaultKeyManagerJson =
    "{\n"
    "\t\"root_key_components\": \"rkc/rkc1;rkc/rkc2;rkc/rkc3\",\n"
    "\t\"keystore\": \"rkc/keystore.xml\",\n"
    "\t\"root_key_update\": false,\n"
    "\t\"root_key_update_period_secs\": 60\n"
    "}";

inline constexpr long long kDefaultIterationCount = 50000;
/// The PBKDF2 iteration counts accepted from the key-manager file: from the minimum RFC 8018
/// recommends up to a count that still derives a key in a few seconds.
inline constexpr long long kMinIterationCount = 1000;
inline constexpr long long kMaxIterationCount = 10'000'000;
inline constexpr long long kDefaultIvLength = 16;
inline constexpr long long kDefaultSaltLength = 8;
inline constexpr long long kDefaultComponentLength = 16;

/// The parsed key-manager file. Read once per process; a later edit takes effect in the next.
class KeyManagerSettings {
 public:
  using Value = std::variant<std::string, long long, bool, std::monostate>;

  /// Parses `text` as one JSON object; throws Error with the parser's reason otherwise.
  static KeyManagerSettings Parse(std::string text, std::filesystem::path name);

  /// The member as text, none when absent; throws Error when it has another JSON type.
  std::optional<std::string> Text(const std::string& key) const;
  /// The member as a number truncated to a whole number; throws Error on another type.
  std::optional<long long> Number(const std::string& key) const;
  /// The member as a flag; throws Error on another type.
  std::optional<bool> Flag(const std::string& key) const;

  long long NumberOr(const std::string& key, long long fallback) const {
    return Number(key).value_or(fallback);
  }
  const std::string& raw_text() const { return raw_text_; }
  const std::filesystem::path& name() const { return name_; }

 private:
  const Value* Find(const std::string& key) const;
  std::map<std::string, Value> values_;
  std::string raw_text_;
  std::filesystem::path name_;
};

}  // namespace vok
