/*
 * Checks a local input file before it is used, and logs the reason when it is refused.
 */
#include "platform/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "util/logger.h"

namespace plyx::platform {

std::optional<std::string> validateFile(const std::string& path) {
  struct stat info {};
  std::optional<std::string> problem;
  if (stat(path.c_str(), &info) != 0) {
    problem = "validate filepath " + path + " " + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = path + " is not a file";
  } else if (info.st_size > 1048576) {
    problem = path + " size must less 1MB";
  }
  if (problem) log::error(*problem);
  return problem;
}

}  // namespace plyx::platform
