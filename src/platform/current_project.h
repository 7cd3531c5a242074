#pragma once

#include <string>

namespace plyx::cli {
class Invocation;
}

namespace plyx::config {
struct UserConfig;
}

namespace plyx::platform {

/// Pre-run step of the commands with the shared --project flag: a project named with the
/// flag becomes the current project of this run (the settings file keeps its own). Throws
/// CommandError when the name does not resolve to an active project of the user.
void InitCurrentProjectId(cli::Invocation& inv);

/// Ends the command with the switch-project hint when no project is current.
void validateProjectAndConfig(const config::UserConfig& userConfig);

/// "Error: <message>" on standard error and the usage of `switch project` on standard
/// output; status 1.
[[noreturn]] void existErrAndFormatSwitchCmdUsage(const std::string& message);

}  // namespace plyx::platform
