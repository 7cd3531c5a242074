#include "startup.h"

#include <filesystem>

#include "config/log_path.h"
#include "util/files.h"
#include "util/logger.h"

namespace plyx {

void startUp() {
  const auto settingsDir = std::filesystem::path(util::GetHomeDir()) / ".plyx";
  log::Init(config::defaultLogPath(settingsDir.string()));
}

}  // namespace plyx
