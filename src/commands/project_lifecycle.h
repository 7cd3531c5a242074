#pragma once

namespace plyx::cli {
class Invocation;
}

namespace plyx::commands {

/// Handlers of the commands that change projects on the platform. None of them touches the
/// current project of the user configuration: a deleted or transferred current project stays
/// current until the next switch.
void createProjectCommand(cli::Invocation& inv);
void editProjectCommand(cli::Invocation& inv);
void deleteProjectCommand(cli::Invocation& inv);
void transferProjectCommand(cli::Invocation& inv);

}  // namespace plyx::commands
