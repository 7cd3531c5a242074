#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plyx::config {

/// The folder a program at `program` (its resolved path) keeps its default log in: its own
/// folder, as suits a program unpacked in a folder of the user's. None for a program under
/// /usr (the package's /usr/bin, or /usr/local/bin of an install with a system prefix): those
/// folders hold the system's programs and belong to the package manager, not to a log that
/// outlives the program's removal. None for an unknown path either.
std::optional<std::filesystem::path> logFolderBesideProgram(const std::filesystem::path& program);

/// Where the log goes when the settings name no "log-path": "plyx.log" in the folder
/// logFolderBesideProgram gives for this program when it is writable, else "plyx.log" in
/// `settingsDir`.
std::string defaultLogPath(const std::string& settingsDir);

}  // namespace plyx::config
