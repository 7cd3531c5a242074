#pragma once

#include <stdexcept>
#include <string>

namespace plyx::config {

/// Codes of the settings-file errors; the numbers are part of the error values callers see.
enum class ParseError : int {
  kSectionNotFound = 1,
  kKeyNotFound = 2,
  kBlankSectionName = 3,
  kCouldNotParseLine = 4,
};

/// Base of the errors the settings file reports, thrown (see config_file.h) with a code.
class ConfigError : public std::runtime_error {
 public:
  ConfigError(ParseError code, const std::string& message)
      : std::runtime_error(message), code_(code) {}
  ParseError code() const { return code_; }

 private:
  ParseError code_;
};

/// A failed lookup: `name` is the missing section or key.
class GetError : public ConfigError {
 public:
  GetError(ParseError code, const std::string& name) : ConfigError(code, messageFor(code, name)) {}

 private:
  static std::string messageFor(ParseError code, const std::string& name);
};

/// A settings file that cannot be parsed: `line` is the offending (trimmed) line.
class ReadError : public ConfigError {
 public:
  ReadError(ParseError code, const std::string& line) : ConfigError(code, messageFor(code, line)) {}

 private:
  static std::string messageFor(ParseError code, const std::string& line);
};

/// A value whose "%(name)s" references nest too deeply or expand too far: `key` names the
/// value being read. It is a parse failure of the file, not a missing key.
class ExpansionError : public ConfigError {
 public:
  ExpansionError(const std::string& key, const std::string& reason)
      : ConfigError(ParseError::kCouldNotParseLine,
                    "could not parse value of key '" + key + "': " + reason) {}
};

}  // namespace plyx::config
