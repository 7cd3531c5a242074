#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "config/user_config.h"

namespace plyx::commands {

/// Builds the whole command tree: the groups and leaves of every object, then the help and
/// completion commands the parser offers at the root. `settings` gives the default that help
/// shows for the shared --project flag (the current project name).
std::unique_ptr<cli::Command> newMainCommand(const config::UserConfig& settings);

/// Shows the current project of `settings` as the default of the shared --project flag, in
/// `node` and below: for a tree built before the settings were read.
void showProjectDefault(cli::Command& node, const config::UserConfig& settings);

/// What start-up needs to know of a command line before it reads any settings, read from it
/// by the tree's own parser, as the run will read it: whether it names a `completion`
/// command (which must leave the home folder alone) and the profile it chooses (--profile,
/// else PLYX_PROFILE).
struct CommandLineOutline {
  bool completion = false;
  std::optional<config::ProfileChoice> profile;
};
CommandLineOutline outlineCommandLine(const cli::Command& root,
                                      const std::vector<std::string>& args);

}  // namespace plyx::commands
