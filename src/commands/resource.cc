#include "commands/command_specs.h"

namespace plyx::commands {

using cli::int32Flag;
using cli::stringFlag;

std::vector<cli::CommandSpec> resourceCommands() {
  return {
      {.parent = "get",
       .use = "resource [flags]",
       .shortText = "get performance resource",
       .args = cli::noArgs(),
       .flags = {stringFlag("type", 't', "", "resource type, support performance", true)}},
      {.parent = "edit",
       .use = "performance-resource <ID> [flags]",
       .aliases = {"pr"},
       .shortText = "edit a performance-resource",
       .args = cli::exactArgs(1),
       .flags = {int32Flag("job-quota", 'j', -1,
                           "jobQuota for performance-resource --performance-resource 100"),
                 // Text, not bool, so that a wrong value gets the command's own message.
                 stringFlag("schedulable", 's', "true",
                            "setting whether performance-resource can be scheduled")}},
  };
}

}  // namespace plyx::commands
