#include "commands/command_specs.h"

namespace plyx::commands {

using cli::stringFlag;

std::vector<cli::CommandSpec> labelCommands() {
  return {
      {.parent = "get", .use = "label", .shortText = "get label list...", .args = cli::noArgs()},
      {.parent = "create",
       .use = "label ",
       .shortText = "create label",
       .args = cli::exactArgs(1),
       .flags = {stringFlag("description", 'd', "", "description of label")}},
      {.parent = "delete",
       .use = "label ",
       .shortText = "delete label",
       .args = cli::noArgs(),
       .flags = {stringFlag("list", 'l', "", "List of deleted label")}},
  };
}

}  // namespace plyx::commands
