#pragma once

#include <string>
#include <string_view>

namespace plyx::util {

/// Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so a
/// value with blanks, "&", "#" or "/" stays one path segment or one query value.
std::string percentEncode(std::string_view text);

}  // namespace plyx::util
