#pragma once

#include <cstdlib>
#include <string>

namespace plyx::util {

/// The value of one of the process's environment variables; empty when it is not set.
inline std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace plyx::util
