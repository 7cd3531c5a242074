#include "platform/archive/upload_checkpoint.h"

#include <filesystem>

namespace plyx::platform {

std::string uploadCheckpointFolder(const std::string& home) {
  return (std::filesystem::path(home) / ".plyx" / "checkpoint" / "upload").string();
}

bool removeUploadCheckpointFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  // remove_all removes a link without entering it, also when `folder` itself is one.
  std::filesystem::remove_all(folder);
  return true;
}

}  // namespace plyx::platform
