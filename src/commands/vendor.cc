#include "commands/command_specs.h"

namespace plyx::commands {

using cli::stringFlag;

std::vector<cli::CommandSpec> vendorCommands() {
  return {
      {.parent = "get",
       .use = "vendor-config [flags]",
       .aliases = {"vc"},
       .shortText = "get the logo and name of vendor",
       .args = cli::noArgs()},
      {.parent = "edit",
       .use = "vendor-config [flags]",
       .aliases = {"vc"},
       .shortText = "update the logo and name of vendor",
       .args = cli::noArgs(),
       .flags = {stringFlag("name", 'n', "", "the vendor name"),
                 stringFlag("logo", 'l', "", "the local path of the vendor logo picture", true)}},
  };
}

}  // namespace plyx::commands
