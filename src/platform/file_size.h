#pragma once

#include <cstdint>
#include <string>

namespace plyx::platform {

/// A byte count for tables, with two decimals in the largest unit that keeps the number
/// below 1024: "B", "KB", "MB", "GB", "TB", "PB", then "EB". Negative counts use "B".
/// Cannot fail.
std::string formatFileSize(int64_t bytes);

}  // namespace plyx::platform
