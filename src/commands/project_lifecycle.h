#pragma once

#include <vector>

#include "cli/command_spec.h"

namespace plyx::commands {

/// create, edit, delete and transfer project, under the usage line `use`. None of them
/// touches the current project of the user configuration: a deleted or transferred current
/// project stays current until the next switch.
std::vector<cli::CommandSpec> projectLifecycleCommands(const char* use);

}  // namespace plyx::commands
