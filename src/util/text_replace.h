#pragma once

#include <string>

namespace plyx::util {

/// Replaces every occurrence of `from` in `text` by `to`, left to right; the replacement is
/// never searched again, so `to` may contain `from`. `from` must not be empty.
void replaceAll(std::string& text, const std::string& from, const std::string& to);

}  // namespace plyx::util
