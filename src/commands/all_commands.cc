#include "commands/change_output.h"
#include "commands/command_specs.h"

namespace plyx::commands {

std::vector<cli::CommandSpec> allCommands() {
  // Each family's declarations are made once and moved into place: the tree is built on
  // every run, before anything else.
  using Family = std::vector<cli::CommandSpec> (*)();
  constexpr Family kFamilies[] = {
      groupCommands,        configCommands,        projectCommands, memberCommands,
      appCommands,          workflowCommands,      jobCommands,     taskCommands,
      imageCommands,        notebookCommands,      dataJobCommands, dataImportCommands,
      archiveCommands,      archiveConfigCommands, labelCommands,   performanceResourceCommands,
      vendorConfigCommands, versionCommands};
  std::vector<cli::CommandSpec> all;
  for (const Family family : kFamilies) {
    for (auto& spec : family()) {
      switch (spec.changes) {
        case cli::Changes::Platform:
          all.push_back(withChangeOutput(std::move(spec)));
          break;
        case cli::Changes::LocalEngine:
          // Such a change can be shown, and has no answer.
          all.push_back(withDryRun(std::move(spec)));
          break;
        case cli::Changes::Nothing:
          all.push_back(std::move(spec));
          break;
      }
    }
  }
  return all;
}

}  // namespace plyx::commands
