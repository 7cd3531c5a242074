/*
 * Evaluates a flag's declared check. It returns the check's message when the value fails, and an
 * empty string when the value passes or no check applies. inRange and oneOfWords build the two
 * kinds.
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cli/flag_spec.h"

namespace plyx::cli {

std::string FlagCheck::problem(const std::string& value) const {
  switch (kind) {
    case Kind::None:
      return "";
    case Kind::Range: {
      // The parser has already accepted the value as an integer of the flag's width.
      errno = 0;
      char* end = nullptr;
      const long long number = std::strtoll(value.c_str(), &end, 10);
      // Trailing characters, no digits or overflow fail the check, so "12x" yields the message
      // instead of being read as 12.
      const bool parsed = errno == 0 && end != value.c_str() && *end == '\0';
      return parsed && number >= min && number <= max ? "" : message;
    }
    case Kind::Words:
      // Matching is exact, so it is case-sensitive.
      return std::find(words.begin(), words.end(), value) != words.end() ? "" : message;
  }
  return "";
}

FlagCheck inRange(long long min, long long max, std::string message, CheckStage stage) {
  return {FlagCheck::Kind::Range, min, max, {}, std::move(message), stage};
}

FlagCheck oneOfWords(std::vector<std::string> words, std::string message, CheckStage stage) {
  return {FlagCheck::Kind::Words, 0, 0, std::move(words), std::move(message), stage};
}

}  // namespace plyx::cli
