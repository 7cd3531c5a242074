/*
 * Sets or checks the current project of a run. useProjectForRun records the name and the resolved
 * id in the run's settings. validateProjectAndConfig ends the command with the switch-project
 * usage when no project name is set.
 */
#include "platform/current_project.h"

#include "config/user_config.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::platform {

void useProjectForRun(runtime::Context& ctx, const std::string& name) {
  // The name is stored before the lookup, so it stays set even when the lookup throws.
  ctx.settings.CurrentProjectName = name;
  try {
    ctx.settings.CurrentProjectId = getActiveProjectIdByName(ctx, name);
  } catch (const LookupError& e) {
    throw runtime::CommandError(e.what());
  }
}

void validateProjectAndConfig(const config::UserConfig& userConfig) {
  if (!userConfig.CurrentProjectName.empty()) return;
  log::error("cannot use command to operate data, not at any project current");
  existErrAndFormatSwitchCmdUsage(
      "not in any project currently, please use switch project command to enter project first");
}

void existErrAndFormatSwitchCmdUsage(const std::string& message) {
  throw runtime::ExitRequest(
      1, "Error: " + message + "\n",
      "Usage:\n  plyx switch project [flags]\n\nFlags:\n  -h, --help   help for switch\n");
}

}  // namespace plyx::platform
