#include "commands/change_output.h"
#include "commands/command_specs.h"

namespace plyx::commands {

std::vector<cli::CommandSpec> allCommands() {
  std::vector<cli::CommandSpec> all;
  for (auto part : {groupCommands(), configCommands(), projectCommands(), memberCommands(),
                    appCommands(), workflowCommands(), jobCommands(), taskCommands(),
                    imageCommands(), notebookCommands(), dataJobCommands(), dataImportCommands(), archiveCommands(),
                    archiveConfigCommands(), labelCommands(), performanceResourceCommands(), vendorConfigCommands(), versionCommands()}) {
    for (auto& spec : part) {
      if (changesPlatform(spec)) {
        all.push_back(withChangeOutput(std::move(spec)));
      } else if (spec.parent == "docker" && spec.use.starts_with("pull ")) {
        // A pull changes only the local engine: it can be shown, and has no answer.
        all.push_back(withDryRun(std::move(spec)));
      } else {
        all.push_back(std::move(spec));
      }
    }
  }
  return all;
}

}  // namespace plyx::commands
