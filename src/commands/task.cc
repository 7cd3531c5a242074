#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

std::vector<cli::CommandSpec> taskCommands() {
  return {
      {.parent = "get",
       .use = "task <task-name> [flags]",
       .shortText = "get task instance",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("job-id", 'j', "", "the job id"),
                 stringFlag("instance-name", 'n', "", "the instance name"),
                 boolFlag("event", 'e', false, "whether to display events"),
                 boolFlag("yaml", 'y', false, "whether to display instance detail in YAML format"),
                 stringFlag("file-path", 'p', "",
                            "name of the file that stores the instance details.")}},
  };
}

}  // namespace plyx::commands
