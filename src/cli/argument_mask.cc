#include "cli/argument_mask.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace plyx::cli {
namespace {

constexpr std::array<std::string_view, 6> kSecretFlags = {"-s",         "--sk", "-w",
                                                          "--password", "--http-proxy", "-p"};

bool isSecretFlag(std::string_view word) {
  return std::find(kSecretFlags.begin(), kSecretFlags.end(), word) != kSecretFlags.end();
}

// "--sk=abc" -> "--sk=" and "-sabc" -> "-s": the part of a word that names a secret flag
// whose value follows inside the same word, or empty when the word is no such thing.
std::string_view inlineFlagPrefix(std::string_view word) {
  for (const auto flag : kSecretFlags) {
    const bool isLong = flag.starts_with("--");
    if (isLong && word.size() > flag.size() && word.starts_with(flag) && word[flag.size()] == '=') {
      return word.substr(0, flag.size() + 1);
    }
    if (!isLong && word.size() > flag.size() && word.starts_with(flag)) {
      return word.substr(0, flag.size());
    }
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
    } else if (isSecretFlag(argv[i - 1])) {
      masked.emplace_back(kMask);
    } else if (const auto prefix = inlineFlagPrefix(argv[i]); !prefix.empty()) {
      masked.push_back(std::string(prefix) + kMask);
    } else {
      masked.push_back(argv[i]);
    }
  }
  return masked;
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
