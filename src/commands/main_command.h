#pragma once

#include <memory>

#include "cli/command.h"

namespace plyx::config {
struct UserConfig;
}

namespace plyx::commands {

/// Builds the whole command tree: the groups and leaves of every object, then the help and
/// completion commands the parser offers at the root. `settings` gives the default that help
/// shows for the shared --project flag (the current project name).
std::unique_ptr<cli::Command> newMainCommand(const config::UserConfig& settings);

}  // namespace plyx::commands
