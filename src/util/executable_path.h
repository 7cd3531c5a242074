#pragma once

#include <string>

namespace plyx::util {

/// Absolute path of the running program as the operating system knows it. argv[0] is no
/// substitute: for a program found on PATH it names no folder at all.
std::string executablePath();

}  // namespace plyx::util
