#pragma once

#include <memory>

#include "cli/command.h"

namespace plyx::commands {

/// Builds the whole command tree: the groups and leaves of every object, then the help and
/// completion commands the parser offers at the root.
std::unique_ptr<cli::Command> NewMainCommand();

}  // namespace plyx::commands
