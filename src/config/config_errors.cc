/*
 * Builds the message text for the two settings-file error classes from the code and the offending
 * name or line. A code that a class does not expect gives a fixed "invalid ... error" text instead
 * of throwing.
 */
#include "config/config_errors.h"

namespace plyx::config {

std::string GetError::messageFor(ParseError code, const std::string& name) {
  switch (code) {
    case ParseError::kSectionNotFound:
      return "section '" + name + "' not found";
    case ParseError::kKeyNotFound:
      return "key '" + name + "' not found";
    default:
      return "invalid get error";
  }
}

std::string ReadError::messageFor(ParseError code, const std::string& line) {
  switch (code) {
    case ParseError::kBlankSectionName:
      return "empty section name not allowed";
    case ParseError::kCouldNotParseLine:
      return "could not parse line: " + line;
    default:
      return "invalid read error";
  }
}

}  // namespace plyx::config
