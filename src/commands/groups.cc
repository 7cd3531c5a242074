/*
 * Declares the top-level command groups, each holding only a usage line, short help and sometimes
 * aliases, with no run step of its own. Commands elsewhere join a group by naming it as their
 * parent, as the data job commands join get, delete, retry and cancel.
 */
#include "commands/command_specs.h"

namespace plyx::commands {

std::vector<cli::CommandSpec> groupCommands() {
  // Aliases give groups second names: del for delete, submit for create, update for edit and e for
  // export.
  return {
      {.use = "config args ...", .shortText = "configure your config file ..."},
      {.use = "get", .shortText = "get project, app, workflow"},
      {.use = "switch args ...", .shortText = "switch project ..."},
      {.use = "create FILE1 ...",
       .aliases = {"submit"},
       .shortText = "create a app,workflow,job..."},
      {.use = "edit ID ...", .aliases = {"update"}, .shortText = "edit a app,workflow..."},
      {.use = "delete ID ...", .aliases = {"del"}, .shortText = "delete a app, workflow, job"},
      {.use = "docker ...", .shortText = "push, pull or list images..."},
      {.use = "import", .shortText = "import app, workflow..."},
      {.use = "retry", .shortText = "run the job or notebook again"},
      {.use = "cancel", .shortText = "cancel or forcibly terminate the job"},
      {.use = "transfer", .shortText = "transfer project..."},
      {.use = "add a member...", .shortText = "add a member..."},
      {.use = "start notebook ...", .shortText = "start notebook ..."},
      {.use = "stop notebook ...", .shortText = "stop notebook ..."},
      {.use = "export job ...", .aliases = {"e"}, .shortText = "export job..."},
      {.use = "wait job ...", .shortText = "wait until jobs end"},
  };
}

}  // namespace plyx::commands
