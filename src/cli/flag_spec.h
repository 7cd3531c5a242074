#pragma once

#include <string>

namespace plyx::cli {

/// The value kinds a flag can take. Integers are parsed at their width so that an
/// out-of-range value is reported instead of silently wrapping.
enum class FlagType { String, Bool, Int32, Int64 };

/// One flag of a command, declared as data so that parsing, help and completion all read
/// the same declaration.
struct FlagSpec {
  std::string name;          ///< long name without the leading "--"
  char shorthand = 0;        ///< one-letter form, 0 when the flag has none
  FlagType type = FlagType::String;
  std::string defaultValue;  ///< textual default as help shows it ("" , "false", "0", ...)
  std::string help;
  bool required = false;
};

inline FlagSpec stringFlag(std::string name, char shorthand, std::string defaultValue,
                           std::string help, bool required = false) {
  return {std::move(name), shorthand, FlagType::String, std::move(defaultValue), std::move(help),
          required};
}

inline FlagSpec boolFlag(std::string name, char shorthand, bool defaultValue, std::string help) {
  return {std::move(name), shorthand, FlagType::Bool, defaultValue ? "true" : "false",
          std::move(help), false};
}

inline FlagSpec int32Flag(std::string name, char shorthand, long long defaultValue,
                          std::string help, bool required = false) {
  return {std::move(name), shorthand, FlagType::Int32, std::to_string(defaultValue),
          std::move(help), required};
}

inline FlagSpec int64Flag(std::string name, char shorthand, long long defaultValue,
                          std::string help, bool required = false) {
  return {std::move(name), shorthand, FlagType::Int64, std::to_string(defaultValue),
          std::move(help), required};
}

}  // namespace plyx::cli
