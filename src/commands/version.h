#pragma once

namespace plyx::cli {
class Invocation;
}

namespace plyx::commands {

/// Run step of `version`: prints "plyx version v<project version>", and refuses any
/// positional argument. The version is the one in the project's CMakeLists.txt.
void showVersion(cli::Invocation& inv);

}  // namespace plyx::commands
