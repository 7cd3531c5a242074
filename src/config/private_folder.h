#pragma once

#include <string>

namespace plyx::config {

/// Start-up refuses a settings or key folder (`~/.plyx`, `~/.vok`) that is a symbolic link to
/// a folder other users can write or that another user owns: whatever plyx stored there could
/// be read, replaced or planted by them, and tightening a folder that is not ours would
/// surprise its owner. Throws std::runtime_error naming the folder (start-up ends with
/// status 2); a real folder, a missing one or a link to a private folder of ours passes.
void refuseLinkToSharedFolder(const std::string& folder);

}  // namespace plyx::config
