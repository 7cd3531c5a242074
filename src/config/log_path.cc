#include "config/log_path.h"

#include <unistd.h>

#include <filesystem>

#include "util/executable_path.h"

namespace plyx::config {

std::string defaultLogPath(const std::string& settingsDir) {
  namespace fs = std::filesystem;
  const fs::path program = util::executablePath();
  if (!program.empty()) {
    const fs::path folder = program.parent_path();
    if (access(folder.c_str(), W_OK) == 0) return (folder / "plyx.log").string();
  }
  return (fs::path(settingsDir) / "plyx.log").string();
}

}  // namespace plyx::config
