/*
 * Builds a URL query string pair by pair, percent-encoding each key and value. Optional overloads
 * skip a value that was not given.
 */
#include "platform/query.h"

#include "util/percent_encode.h"

namespace plyx::platform {

Query& Query::add(std::string_view key, std::string_view value) {
  // The first pair opens with "?" and later ones with "&", so add("a", 1).add("b", 2) gives
  // "?a=1&b=2".
  text_ += text_.empty() ? "?" : "&";
  text_ += util::percentEncode(key) + "=" + util::percentEncode(value);
  return *this;
}

Query& Query::add(std::string_view key, std::int64_t value) {
  // The temporary string from to_string lives until the call returns, and its text has been
  // appended to text_ by then.
  return add(key, std::string_view(std::to_string(value)));
}

Query& Query::addGiven(std::string_view key, const std::optional<std::string>& value) {
  // A given but empty string is skipped like a missing one, while a given integer 0 is still
  // added.
  if (value && !value->empty()) add(key, std::string_view(*value));
  return *this;
}

Query& Query::addGiven(std::string_view key, const std::optional<std::int64_t>& value) {
  if (value) add(key, *value);
  return *this;
}

std::string Query::str() const {
  return text_;
}

}  // namespace plyx::platform
