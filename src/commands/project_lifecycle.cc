#include "commands/project_lifecycle.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/delete_confirmation.h"
#include "config/user_config.h"
#include "platform/call_check.h"
#include "platform/project/project_changes.h"
#include "platform/project/project_lookup.h"
#include "platform/token.h"

namespace plyx::commands {
namespace {

/// The project a command works on and its entry in the user's project list.
struct TargetProject {
  std::string name;
  platform::ProjectList entry;
};

/// The project named by the argument or, without one, the current project.
TargetProject getProjectInfo(const std::vector<std::string>& args) {
  const std::string name = args.empty() ? config::UserConfigIns.CurrentProjectName : args.front();
  if (name.empty()) {
    const std::string message =
        "not in any project currently, please fill in the <project-name> argument or switch to "
        "a project first";
    platform::returnFailure(message, message);
  }
  return {name, platform::getProjectInfoByProjectName(name)};
}

}  // namespace

void createProjectCommand(cli::Invocation& inv) {
  platform::GetToken(config::UserConfigIns);
  platform::CreateProjectReq request;
  request.Description = inv.str("description");
  request.Name = inv.args().front();
  request.BucketName = inv.str("bucketname");
  request.IsNewBucket = inv.boolean("isnewbucket");
  const std::string id = platform::createProject(request);
  inv.out() << "create project successfully! project id is " << id << "\n";
}

void editProjectCommand(cli::Invocation& inv) {
  platform::GetToken(config::UserConfigIns);
  const auto target = getProjectInfo(inv.args());
  const std::string& description = inv.str("description");
  if (!description.empty()) {
    platform::updateProject(target.entry.ProjectId, {.Description = description});
  }
  inv.out() << "edit project successfully!\n";
}

void deleteProjectCommand(cli::Invocation& inv) {
  platform::GetToken(config::UserConfigIns);
  const auto target = getProjectInfo(inv.args());
  doubleCheckProjectName(target.name, inv.out(), std::cin);
  try {
    platform::updateProject(target.entry.ProjectId, {.Status = "INACTIVE"});
  } catch (const cli::CommandError& e) {
    platform::returnFailure(std::string("failed to delete project, ") + e.what(),
                            std::string("failed to delete project, ") + e.what() + " ");
  }
  platform::deleteProjectNow(target.entry.ProjectId);
  inv.out() << "delete project successfully!\n";
}

void transferProjectCommand(cli::Invocation& inv) {
  platform::GetToken(config::UserConfigIns);
  const auto target = getProjectInfo(inv.args());
  if (target.entry.Role != "Owner") {
    const std::string message = "only project owner have permission to transfer project";
    platform::returnFailure(message, message);
  }
  const std::string& userName = inv.str("user");
  const auto detail = platform::getSpecifiedProject(target.entry.ProjectId, true, true).second;
  const auto userId = platform::findMemberId(detail, userName);
  if (!userId) {
    const std::string message = "user " + userName + " is not a member of project " + target.name;
    platform::returnFailure(message, message);
  }
  platform::transferProject(target.entry.ProjectId, {.UserId = *userId});
  inv.out() << "transfer project " << target.name << " to " << userName << " successfully!\n";
}

}  // namespace plyx::commands
