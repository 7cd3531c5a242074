#pragma once

#include <string>
#include <vector>

#include "cli/value_completion.h"

namespace plyx::cli {

/// The value kinds a flag can take. Integers are parsed at their width so that an
/// out-of-range value is reported instead of silently wrapping.
enum class FlagType { String, Bool, Int32, Int64 };

/// When the executor checks a flag's value: before the pre-run step (with the argument
/// rule) or right before the run step (after the required flags).
enum class CheckStage { BeforePreRun, BeforeRun };

/// A declared check of a flag's value, applied only when the flag was given: an integer
/// range or a set of accepted words. A value that fails ends the command with `message`.
struct FlagCheck {
  enum class Kind { None, Range, Words };
  Kind kind = Kind::None;
  long long min = 0;
  long long max = 0;
  std::vector<std::string> words;
  std::string message;
  CheckStage stage = CheckStage::BeforeRun;

  /// The failure message for `value`, or "" when it passes.
  std::string problem(const std::string& value) const;
};

/// Values from `min` to `max`, both included.
FlagCheck inRange(long long min, long long max, std::string message,
                  CheckStage stage = CheckStage::BeforeRun);
/// One of `words`, compared exactly.
FlagCheck oneOfWords(std::vector<std::string> words, std::string message,
                     CheckStage stage = CheckStage::BeforeRun);

/// One flag of a command, declared as data so that parsing, help, completion and the typed
/// options of the handler all read the same declaration.
struct FlagSpec {
  std::string name;    ///< long name without the leading "--"
  char shorthand = 0;  ///< one-letter form, 0 when the flag has none
  FlagType type = FlagType::String;
  std::string defaultValue;  ///< textual default as help shows it ("" , "false", "0", ...)
  std::string help;
  bool required = false;
  FlagCheck check;
  /// What the shells offer for the value; a check of words offers its words when this is
  /// left empty.
  ValueCompletion values;
};

inline FlagSpec stringFlag(std::string name, char shorthand, std::string defaultValue,
                           std::string help, bool required = false) {
  return {std::move(name), shorthand, FlagType::String, std::move(defaultValue), std::move(help),
          required,        {}};
}

inline FlagSpec boolFlag(std::string name, char shorthand, bool defaultValue, std::string help) {
  return {
      std::move(name), shorthand, FlagType::Bool, defaultValue ? "true" : "false", std::move(help),
      false,           {}};
}

inline FlagSpec int32Flag(std::string name, char shorthand, long long defaultValue,
                          std::string help, bool required = false) {
  return {
      std::move(name), shorthand, FlagType::Int32, std::to_string(defaultValue), std::move(help),
      required,        {}};
}

inline FlagSpec int64Flag(std::string name, char shorthand, long long defaultValue,
                          std::string help, bool required = false) {
  return {
      std::move(name), shorthand, FlagType::Int64, std::to_string(defaultValue), std::move(help),
      required,        {}};
}

}  // namespace plyx::cli
