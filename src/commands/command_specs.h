#pragma once

#include <vector>

#include "cli/command_spec.h"

namespace plyx::commands {

/// The verb groups below the root. Their run step is left to the tree builder, which shows
/// the help of any node that has children.
std::vector<cli::CommandSpec> groupCommands();

/// Leaves, one function per object. Each leaf names its group in `parent` ("" for a root
/// leaf); a leaf without a run step answers that the command is not available yet.
std::vector<cli::CommandSpec> configCommands();
std::vector<cli::CommandSpec> projectCommands();
std::vector<cli::CommandSpec> memberCommands();
std::vector<cli::CommandSpec> appCommands();
std::vector<cli::CommandSpec> workflowCommands();
std::vector<cli::CommandSpec> jobCommands();
std::vector<cli::CommandSpec> taskCommands();
std::vector<cli::CommandSpec> imageCommands();
std::vector<cli::CommandSpec> notebookCommands();
std::vector<cli::CommandSpec> dataJobCommands();
std::vector<cli::CommandSpec> dataImportCommands();
std::vector<cli::CommandSpec> archiveCommands();
std::vector<cli::CommandSpec> archiveConfigCommands();
std::vector<cli::CommandSpec> labelCommands();
std::vector<cli::CommandSpec> performanceResourceCommands();
std::vector<cli::CommandSpec> vendorConfigCommands();
std::vector<cli::CommandSpec> versionCommands();

/// The whole tree as data: the groups first, then the leaves of every object, so that a
/// builder adding them in order always finds a leaf's group already in place.
std::vector<cli::CommandSpec> allCommands();

}  // namespace plyx::commands
