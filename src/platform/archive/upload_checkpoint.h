#pragma once

#include <string>

namespace plyx::platform {

/// Where uploads keep their checkpoints: <home>/.plyx/checkpoint/upload.
std::string uploadCheckpointFolder(const std::string& home);

/// Removes the upload checkpoint folder with everything in it and returns true, or returns
/// false when there is no such folder. Symbolic links inside are removed, never followed,
/// so nothing outside the folder is touched. Throws std::filesystem::filesystem_error.
bool removeUploadCheckpointFolder(const std::string& folder);

}  // namespace plyx::platform
