#include "platform/current_project.h"

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "config/user_config.h"
#include "platform/project/project_lookup.h"
#include "util/logger.h"

namespace plyx::platform {

void InitCurrentProjectId(cli::Invocation& inv) {
  if (!inv.changed("project")) return;
  auto& config = config::UserConfigIns;
  config.CurrentProjectName = inv.str("project");
  try {
    config.CurrentProjectId = GetProjectIdByName(config.CurrentProjectName);
  } catch (const LookupError& e) {
    throw cli::CommandError(e.what());
  }
}

void validateProjectAndConfig(const config::UserConfig& userConfig) {
  if (!userConfig.CurrentProjectName.empty()) return;
  log::Error("cannot use command to operate data, not at any project current");
  existErrAndFormatSwitchCmdUsage(
      "not in any project currently, please use switch project command to enter project first");
}

void existErrAndFormatSwitchCmdUsage(const std::string& message) {
  throw cli::ExitRequest(
      1, "Error: " + message + "\n",
      "Usage:\n  plyx switch project [flags]\n\nFlags:\n  -h, --help   help for switch\n");
}

}  // namespace plyx::platform
