#include "cli/argument_mask.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/suggestions.h"

namespace plyx::cli {
namespace {

// The long names whose values are secrets, and the short letters of the secret flags ("-p"
// names a project or a priority, but is masked all the same: the log cannot tell).
constexpr std::array<std::string_view, 3> kSecretNames = {"sk", "password", "http-proxy"};
constexpr std::string_view kSecretLetters = "swp";

// How far a mistyped long name may stray and still be taken for a secret flag; only the
// longer names, so that "--skip" or "--ak" stay readable in the log.
constexpr std::size_t kMisspellingMinLength = 8;
constexpr std::size_t kMisspellingDistance = 2;

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Whether a long flag name is, or may have been meant as, a secret flag: the exact name, a
// different case, an abbreviation, or a misspelling of a long one. The parser rejects all but
// the exact names, but the value typed after them is the secret all the same.
bool isSecretLongName(std::string_view name) {
  if (name.empty()) return false;
  const std::string lower = asciiLower(name);
  return std::any_of(kSecretNames.begin(), kSecretNames.end(), [&](std::string_view secret) {
    return secret.starts_with(lower) || (secret.size() >= kMisspellingMinLength &&
                                         editDistance(lower, secret) <= kMisspellingDistance);
  });
}

// Where a word hides a secret: its masked form when the value is inside the word, or
// `nextIsSecret` when the value is the next word.
struct SecretPlace {
  std::optional<std::string> masked;
  bool nextIsSecret = false;
  bool nextValueIsSecret = false;  ///< the next word unless it is a flag
};

SecretPlace secretPlace(std::string_view word) {
  if (word.size() > 2 && word.starts_with("--")) {
    const auto eq = word.find('=');
    if (!isSecretLongName(word.substr(2, eq == std::string_view::npos ? eq : eq - 2))) return {};
    if (eq == std::string_view::npos) return {std::nullopt, true};
    return {std::string(word.substr(0, eq + 1)) + kMask, false};
  }
  if (word.size() > 1 && word[0] == '-' && word[1] != '-') {
    // In a group of short flags the first flag that takes a value takes the rest of the word;
    // which letters are booleans depends on the command, so everything after the first
    // secret letter is hidden.
    const auto letter = word.find_first_of(kSecretLetters, 1);
    if (letter == std::string_view::npos) return {};
    if (letter + 1 == word.size()) return {std::nullopt, true};
    // A group that starts with a secret letter may be a long name typed with one dash
    // ("-password V", "-wrong V"): the value the user meant is then the next word.
    return {std::string(word.substr(0, letter + 1)) + kMask, false, letter == 1};
  }
  return {};
}

}  // namespace

std::vector<std::string> maskArguments(const std::vector<std::string>& argv) {
  std::vector<std::string> masked;
  masked.reserve(argv.size());
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i == 0) {
      masked.push_back(argv[0]);
    } else if (const SecretPlace before = secretPlace(argv[i - 1]);
               before.nextIsSecret || (before.nextValueIsSecret && !argv[i].starts_with('-'))) {
      masked.emplace_back(kMask);
    } else {
      masked.push_back(secretPlace(argv[i]).masked.value_or(argv[i]));
    }
  }
  return masked;
}

std::string maskFlagWord(const std::string& word) {
  return secretPlace(word).masked.value_or(word);
}

std::string bracketed(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out + "]";
}

}  // namespace plyx::cli
