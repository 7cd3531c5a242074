#pragma once

#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::config {
struct UserConfig;
}

namespace plyx::platform {

/// Makes the project named `name` the current project of this run (the settings file keeps
/// its own). Throws CommandError when the name does not resolve to an active project of the
/// user.
void useProjectForRun(runtime::Context& ctx, const std::string& name);

/// Ends the command with the switch-project hint when no project is current.
void validateProjectAndConfig(const config::UserConfig& userConfig);

/// "Error: <message>" on standard error and the usage of `switch project` on standard
/// output; status 1.
[[noreturn]] void existErrAndFormatSwitchCmdUsage(const std::string& message);

}  // namespace plyx::platform
