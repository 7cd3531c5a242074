/*
 * Resolves the /proc/self/exe link; any error yields an empty path.
 */
#include "util/executable_path.h"

#include <filesystem>

namespace plyx::util {

std::string executablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace plyx::util
