#pragma once

#include <optional>
#include <string>

namespace plyx::platform {

/// Why a local input file (a definition, a selection, a job input) cannot be used, or
/// nothing when it can: it must exist, must not be a folder and may hold at most 1 MiB.
/// The reason is logged.
std::optional<std::string> validateFile(const std::string& path);

}  // namespace plyx::platform
