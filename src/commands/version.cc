/*
 * Implements the version command: showVersion prints the version compiled in through the
 * PLYX_VERSION macro, and versionCommands registers it as the top-level "version" command with the
 * alias "ver".
 */
#include "commands/version.h"

#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "commands/version_number.h"
#include "util/logger.h"

namespace plyx::commands {

void showVersion(cli::Invocation& inv) {
  if (!inv.args().empty()) {
    log::error("version command doesn't need argument ");
    // The spec accepts any arguments, so the run step itself refuses them and shows the usage with
    // its own message.
    cli::failWithUsage(inv.command(), "the version command does not require any argument ",
                       runtime::Logged::no);
  }
  inv.out() << "plyx version v" PLYX_VERSION "\n";
}

std::vector<cli::CommandSpec> versionCommands() {
  return {
      {.parent = "",
       .use = "version",
       .aliases = {"ver"},
       .shortText = "show cli version",
       .args = cli::anyArgs(),
       .run = showVersion},
  };
}

}  // namespace plyx::commands
