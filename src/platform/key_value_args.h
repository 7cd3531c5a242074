#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plyx::platform {

// Error style: parseKeyValueArgs throws KeyValueArgsError carrying the user-facing message;
// getSplitList cannot fail.

/// A key/value list argument that does not have the documented form.
class KeyValueArgsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses the flag form `key:value`;`key:value`; (each item in backquotes, items separated
/// by ";", one final ";" allowed). The value is everything after the first ":"; a later
/// item with the same key wins. Empty text gives an empty map. Throws KeyValueArgsError
/// with "invalid input format:<text>" or "invalid column value format:<item>".
std::map<std::string, std::string> parseKeyValueArgs(std::string_view text);

/// The non-empty pieces of `text` split at ";".
std::vector<std::string> getSplitList(std::string_view text);

/// Every piece of `text` split at each `separator`, empty ones included, so "a;" gives "a"
/// and "" and the empty text one empty piece. `separator` must not be empty.
std::vector<std::string> splitAll(std::string_view text, std::string_view separator);

}  // namespace plyx::platform
