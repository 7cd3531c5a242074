#include "util/duration_text.h"

#include <cctype>
#include <limits>

namespace plyx::util {

namespace {

constexpr struct {
  char unit;
  long long seconds;
} kUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};

// Long enough for any wait a person types; keeps the sums far from overflowing.
constexpr long long kMostSeconds = 100LL * 365 * 24 * 3600;

}  // namespace

std::optional<std::chrono::seconds> parseDuration(const std::string& text) {
  long long total = 0;
  std::size_t nextUnit = 0;  // units must come largest first, each once
  std::size_t at = 0;
  if (text.empty()) return std::nullopt;
  while (at < text.size()) {
    long long number = 0;
    const std::size_t digitsFrom = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      number = number * 10 + (text[at] - '0');
      if (number > kMostSeconds) return std::nullopt;
      ++at;
    }
    if (at == digitsFrom) return std::nullopt;
    if (at == text.size()) {
      // A bare number counts seconds, only on its own.
      if (digitsFrom != 0) return std::nullopt;
      total = number;
      break;
    }
    const char unit = text[at++];
    std::size_t u = nextUnit;
    while (u < std::size(kUnits) && kUnits[u].unit != unit) ++u;
    if (u == std::size(kUnits)) return std::nullopt;
    nextUnit = u + 1;
    total += number * kUnits[u].seconds;
    if (total > kMostSeconds) return std::nullopt;
  }
  if (total == 0) return std::nullopt;
  return std::chrono::seconds(total);
}

std::string durationText(std::chrono::seconds duration) {
  long long left = duration.count();
  if (left <= 0) return "0s";
  std::string text;
  for (const auto& unit : kUnits) {
    if (left >= unit.seconds) {
      text += std::to_string(left / unit.seconds) + unit.unit;
      left %= unit.seconds;
    }
  }
  return text;
}

}  // namespace plyx::util
