#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plyx::platform {

/// A query string built in the order the keys are added, holding only the values that were
/// given, every key and value percent-encoded so that a value cannot add parameters of its
/// own.
class Query {
 public:
  /// Adds the pair whatever the value.
  Query& add(std::string_view key, std::string_view value);
  Query& add(std::string_view key, std::int64_t value);
  /// Adds the pair only when a value is given (an empty text counts as not given).
  Query& addGiven(std::string_view key, const std::optional<std::string>& value);
  Query& addGiven(std::string_view key, const std::optional<std::int64_t>& value);

  /// "?k=v&k2=v2", or "" when nothing was added.
  std::string str() const;

 private:
  std::string text_;
};

}  // namespace plyx::platform
