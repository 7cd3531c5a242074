#include "commands/command_specs.h"

namespace plyx::commands {

std::vector<cli::CommandSpec> allCommands() {
  std::vector<cli::CommandSpec> all;
  for (auto part : {groupCommands(), configCommands(), projectCommands(), memberCommands(),
                    appCommands(), workflowCommands(), jobCommands(), taskCommands(),
                    imageCommands(), notebookCommands(), dataJobCommands(), dataImportCommands(), archiveCommands(),
                    archiveConfigCommands(), labelCommands(), performanceResourceCommands(), vendorConfigCommands(), versionCommands()}) {
    for (auto& spec : part) all.push_back(std::move(spec));
  }
  return all;
}

}  // namespace plyx::commands
