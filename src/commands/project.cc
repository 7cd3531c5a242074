#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "commands/project_lifecycle.h"
#include "config/user_config.h"
#include "platform/call_check.h"
#include "platform/current_project.h"
#include "platform/project/project_lookup.h"
#include "platform/project/project_table.h"
#include "platform/token.h"
#include "util/logger.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

namespace {

constexpr const char* kProjectUse = "project <project-name> [flags]";

void showCurrentProject(cli::Invocation& inv) {
  const auto& config = config::UserConfigIns;
  if (config.CurrentProjectId.empty()) {
    log::Error("get current project detail failed, not at any project current");
    platform::existErrAndFormatSwitchCmdUsage(
        "you're currently not in any project. run the switch project command to enter a "
        "project first ");
  }
  std::string body;
  try {
    body = platform::getProjectListOrDetail(config.CurrentProjectId, false, false);
  } catch (const platform::LookupError& e) {
    platform::failCommand(std::string("get current project detail failed, ") + e.what(),
         std::string("failed to get the current project information, ") + e.what());
  }
  log::Info("get current project detail successfully!");
  inv.out() << body << "\n";
}

void showNamedProject(cli::Invocation& inv, const std::string& name) {
  try {
    inv.out() << platform::requestProjectDetail(name) << "\n";
  } catch (const platform::LookupError& e) {
    platform::failCommand(e.what(), "project " + name + " does not exist or you are not a member of project " +
                       name + " ");
  }
}

void listProjects(cli::Invocation& inv) {
  const auto list = platform::getProjectListResponse();
  log::Info("get project list successfully!");
  if (list.Count == 0) {
    platform::failCommand("there is no project under this user, please create a project first ",
         "there is no project under this user. please create a project first ");
  }
  inv.out() << platform::renderProjectTable(list);
}

void getProject(cli::Invocation& inv) {
  if (inv.args().size() > 1) {
    log::Error("get project command needs only one argument or empty ");
    cli::ExitWithErrorAndUsage(inv.command(),
                               "the get project command requires only one or zero arguments ");
  }
  platform::GetToken(config::UserConfigIns);
  if (inv.boolean("current")) {
    showCurrentProject(inv);
  } else if (inv.args().size() == 1) {
    showNamedProject(inv, inv.args().front());
  } else {
    listProjects(inv);
  }
}

void switchProject(cli::Invocation& inv) {
  if (inv.args().size() != 1) {
    log::Error("switch project command should add one arguments project name ");
    cli::ExitWithErrorAndUsage(inv.command(),
                               "the switch project command requires only one arguments: project "
                               "name ");
  }
  const std::string& name = inv.args().front();
  std::string id;
  try {
    id = platform::GetProjectIdByName(name);
  } catch (const platform::LookupError& e) {
    platform::failCommand(e.what(), e.what());
  }
  try {
    platform::updateCurrentInfo(id, name, "/");
  } catch (const std::exception& e) {
    platform::failCommand(std::string("switch project failed, ") + e.what(),
         std::string("switch project failed, ") + e.what());
  }
  log::Info("switch to project " + name + " successfully! ");
  inv.out() << "switch to project " << name << " successfully! \n";
}

}  // namespace

std::vector<cli::CommandSpec> projectCommands() {
  return {
      {.parent = "get",
       .use = kProjectUse,
       .shortText = "get project list, detail or data policy",
       .args = cli::anyArgs(),
       .flags = {boolFlag("current", 'c', false, "get current project detail"),
                 boolFlag("policy", 'p', false, "get the data policy of project")},
       .run = getProject},
      {.parent = "switch",
       .use = kProjectUse,
       .shortText = "switch to a project ",
       .args = cli::anyArgs(),
       .run = switchProject},
      {.parent = "create",
       .use = kProjectUse,
       .shortText = "create a new project",
       .args = cli::exactArgs(1),
       .flags = {stringFlag("description", 'd', "", "the description of project"),
                 boolFlag("isnewbucket", 'c', false, "whether to create a new QARN bucket"),
                 stringFlag("bucketname", 'n', "", "the bucket name", true)},
       .run = createProjectCommand},
      {.parent = "edit",
       .use = kProjectUse,
       .shortText = "freeze project, unfreeze project, restore project or update project",
       .args = cli::oneOfArgs(0, 1),
       .flags = {stringFlag("description", 'd', "", "the description of project")},
       .run = editProjectCommand},
      {.parent = "delete",
       .use = kProjectUse,
       .shortText = "delete a project",
       .args = cli::oneOfArgs(0, 1),
       .run = deleteProjectCommand},
      {.parent = "transfer",
       .use = kProjectUse,
       .shortText = "transfer a project to the administrator",
       .args = cli::oneOfArgs(0, 1),
       .flags = {stringFlag("user", 'u', "", "the user name of the project to be transferred",
                            true)},
       .run = transferProjectCommand},
  };
}

}  // namespace plyx::commands
