#pragma once

#include <string>

#include "cli/command.h"
#include "cli/value_completion.h"

namespace plyx::commands {

// The kinds of name the command declarations complete to (cli::namesOf); each has its
// lookup in commands/completion_request.cc. Apps and workflows are named by their family's
// noun, so the shared tool commands declare theirs with `family.noun`.
namespace names {
inline constexpr const char* kProject = cli::kProjectNames;
inline constexpr const char* kApp = "app";
inline constexpr const char* kWorkflow = "workflow";
/// References to another project's apps or workflows of a family, as `import` takes them.
inline std::string elsewhere(const std::string& noun) {
  return noun + "-elsewhere";
}
inline constexpr const char* kJob = "job";
/// The tasks of the job the line names (its argument, or --job-id).
inline constexpr const char* kTask = "task";
inline constexpr const char* kNotebook = "notebook";
inline constexpr const char* kDataJob = "data-job";
inline constexpr const char* kArchive = "archive";
/// The names of the project's images, and the same as "<project>/<image>" references.
inline constexpr const char* kImage = "image";
inline constexpr const char* kImageReference = "image-reference";
inline constexpr const char* kLabel = "label";
/// The help topics and the command words `help` takes.
inline constexpr const char* kHelpTopic = "help-topic";
}  // namespace names

}  // namespace plyx::commands
