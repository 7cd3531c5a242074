#include "commands/command_specs.h"

namespace plyx::commands {

using cli::stringFlag;

std::vector<cli::CommandSpec> configCommands() {
  return {
      {.parent = "config",
       .use = "add",
       .shortText = "add configuration information",
       .args = cli::anyArgs(),
       .flags = {stringFlag("ak", 'a', "", "access key id"),
                 stringFlag("sk", 's', "", "security key id"),
                 stringFlag("region", 'r', "", "area and terminal node address"),
                 stringFlag("log-path", 'l', "", "log storage path of command line client"),
                 stringFlag("http-proxy", 'p', "", "http proxy address"),
                 stringFlag("platform-id", 'i', "", "ostrell cloud project id"),
                 stringFlag("user-name", 'u', "", "user name"),
                 stringFlag("password", 'w', "", "user password"),
                 stringFlag("domain-name", 'd', "", "domain name"),
                 stringFlag("plyx-endpoint", 'e', "", "plyx endpoint"),
                 stringFlag("kovi-endpoint", 't', "", "kovi endpoint"),
                 stringFlag("iam-endpoint", 'm', "", "iam endpoint")}},
      {.parent = "config",
       .use = "clear",
       .shortText = "delete the configuration file",
       .args = cli::noArgs()},
  };
}

}  // namespace plyx::commands
