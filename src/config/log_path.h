#pragma once

#include <string>

namespace plyx::config {

/// Where the log goes when the settings name no "log-path": "plyx.log" beside the program,
/// or, when that folder is not writable (a system-wide install), "plyx.log" in `settingsDir`.
std::string defaultLogPath(const std::string& settingsDir);

}  // namespace plyx::config
