#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

namespace {

constexpr const char* kProjectUse = "project <project-name> [flags]";

}  // namespace

std::vector<cli::CommandSpec> projectCommands() {
  return {
      {.parent = "get",
       .use = kProjectUse,
       .shortText = "get project list, detail or data policy",
       .args = cli::anyArgs(),
       .flags = {boolFlag("current", 'c', false, "get current project detail"),
                 boolFlag("policy", 'p', false, "get the data policy of project")}},
      {.parent = "switch",
       .use = kProjectUse,
       .shortText = "switch to a project ",
       .args = cli::anyArgs()},
      {.parent = "create",
       .use = kProjectUse,
       .shortText = "create a new project",
       .args = cli::exactArgs(1),
       .flags = {stringFlag("description", 'd', "", "the description of project"),
                 boolFlag("isnewbucket", 'c', false, "whether to create a new QARN bucket"),
                 stringFlag("bucketname", 'n', "", "the bucket name", true)}},
      {.parent = "edit",
       .use = kProjectUse,
       .shortText = "freeze project, unfreeze project, restore project or update project",
       .args = cli::oneOfArgs(0, 1),
       .flags = {stringFlag("description", 'd', "", "the description of project")}},
      {.parent = "delete",
       .use = kProjectUse,
       .shortText = "delete a project",
       .args = cli::oneOfArgs(0, 1)},
      {.parent = "transfer",
       .use = kProjectUse,
       .shortText = "transfer a project to the administrator",
       .args = cli::oneOfArgs(0, 1),
       .flags = {stringFlag("user", 'u', "", "the user name of the project to be transferred",
                            true)}},
  };
}

}  // namespace plyx::commands
