/*
 * Builds the create, edit, delete and transfer project commands, each marked as changing the
 * platform and needing a token. Edit, delete and transfer find their target through
 * getProjectInfo. That uses the named argument or, without one, the current project name from
 * settings, then looks up its entry in the user's project list to get the project id and the
 * caller's role. Delete asks for confirmation, then sets the project INACTIVE and only afterwards
 * deletes it at once. Transfer checks that the caller is Owner and that the new user is a member
 * before sending the request.
 */
#include "commands/project_lifecycle.h"

#include <string>
#include <vector>

#include "cli/options.h"
#include "commands/completion_names.h"
#include "commands/delete_confirmation.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "platform/call.h"
#include "platform/project/project_changes.h"
#include "platform/project/project_lookup.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::commands {
namespace {

using runtime::returnFailure;

// Values of the create flags. bucketName comes from the required --bucketname and isNewBucket from
// --isnewbucket, and both are sent as given.
struct CreateProjectOptions {
  std::string description;
  bool isNewBucket = false;
  std::string bucketName;
};

struct EditProjectOptions {
  std::string description;
};

struct TransferProjectOptions {
  std::string user;
};

/// The project a command works on and its entry in the user's project list.
struct TargetProject {
  // The name used for the lookup: the argument, or the current project name from settings.
  std::string name;
  // Supplies ProjectId for the requests and Role for the owner check.
  platform::ProjectList entry;
};

/// The project named by the argument or, without one, the current project.
TargetProject getProjectInfo(const cli::Invocation& inv) {
  const auto& args = inv.args();
  // With no argument the current project name is used; for example, "edit project -d x" edits the
  // project last switched to.
  const std::string name = args.empty() ? inv.context().settings.CurrentProjectName : args.front();
  // Reached when there is no argument and no current project, and reported through returnFailure.
  if (name.empty()) {
    const std::string message =
        "not in any project currently, please fill in the <project-name> argument or switch to "
        "a project first";
    returnFailure(message, message);
  }
  return {name, platform::getProjectInfoByProjectName(inv.context(), name)};
}

void createProject(cli::Invocation& inv, const CreateProjectOptions& options) {
  // exactArgs(1) ensures the name argument is present, and the id the platform returns is printed
  // for the user.
  const std::string id =
      platform::createProject(inv.context(), {.Description = options.description,
                                              .Name = inv.args().front(),
                                              .BucketName = options.bucketName,
                                              .IsNewBucket = options.isNewBucket});
  inv.out() << "create project successfully! project id is " << id << "\n";
}

void editProject(cli::Invocation& inv, const EditProjectOptions& options) {
  const auto target = getProjectInfo(inv);
  // An empty description sends no request at all, yet the success line is still printed; this
  // command has no other options.
  if (!options.description.empty()) {
    platform::updateProject(inv.context(), target.entry.ProjectId,
                            {.Description = options.description});
  }
  inv.out() << "edit project successfully!\n";
}

void deleteProject(cli::Invocation& inv) {
  const auto target = getProjectInfo(inv);
  // Asked before any request is sent, with prompts going to remarks(inv), which is standard error
  // for script forms and dry runs.
  confirmProjectDeletion(inv.context(), target.name, remarks(inv));
  try {
    // Deletion takes two steps: status INACTIVE first, then deleteProjectNow. A CallError at this
    // step is reported as a delete failure.
    platform::updateProject(inv.context(), target.entry.ProjectId, {.Status = "INACTIVE"});
  } catch (const platform::CallError& e) {
    returnFailure(std::string("failed to delete project, ") + e.what(),
                  std::string("failed to delete project, ") + e.what() + " ");
  }
  // Errors from this second call are not caught here and propagate unchanged.
  platform::deleteProjectNow(inv.context(), target.entry.ProjectId);
  inv.out() << "delete project successfully!\n";
}

void transferProject(cli::Invocation& inv, const TransferProjectOptions& options) {
  const auto target = getProjectInfo(inv);
  // The role must be exactly "Owner"; any other role, an empty one included, is refused before the
  // detail is read.
  if (target.entry.Role != "Owner") {
    const std::string message = "only project owner have permission to transfer project";
    returnFailure(message, message);
  }
  // Only the second part of the returned pair is used, the detail that findMemberId searches; both
  // true arguments are passed as given.
  const auto detail =
      platform::getSpecifiedProject(inv.context(), target.entry.ProjectId, true, true).second;
  // Maps the user name to that member's id, or to nothing when no member has that name.
  const auto userId = platform::findMemberId(detail, options.user);
  if (!userId) {
    const std::string message =
        "user " + options.user + " is not a member of project " + target.name;
    returnFailure(message, message);
  }
  // The request carries only the new owner's id.
  platform::transferProject(inv.context(), target.entry.ProjectId, {.UserId = *userId});
  inv.out() << "transfer project " << target.name << " to " << options.user << " successfully!\n";
}

}  // namespace

// All four commands share the usage line passed in; delete has no options and is a plain spec.
std::vector<cli::CommandSpec> projectLifecycleCommands(const char* use) {
  using cli::option;
  using C = CreateProjectOptions;
  // Create needs exactly one name. The other three take zero or one argument, where zero means the
  // current project.
  return {
      cli::withOptions<C>(
          {.parent = "create",
           .use = use,
           .shortText = "create a new project",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .needsToken = true},
          {cli::text(&C::description, "description", 'd', "the description of project"),
           cli::flag(&C::isNewBucket, "isnewbucket", 'c', "whether to create a new QARN bucket"),
           option(&C::bucketName, {.name = "bucketname",
                                   .shorthand = 'n',
                                   .help = "the bucket name",
                                   .required = true})},
          createProject),
      cli::withOptions<EditProjectOptions>(
          {.parent = "edit",
           .use = use,
           .shortText = "freeze project, unfreeze project, restore project or update project",
           .changes = cli::Changes::Platform,
           .args = cli::oneOfArgs(0, 1),
           .argValues = {cli::namesOf(names::kProject)},
           .needsToken = true},
          {cli::text(&EditProjectOptions::description, "description", 'd',
                     "the description of project")},
          editProject),
      {.parent = "delete",
       .use = use,
       .shortText = "delete a project",
       .changes = cli::Changes::Platform,
       .args = cli::oneOfArgs(0, 1),
       .argValues = {cli::namesOf(names::kProject)},
       .needsToken = true,
       .run = deleteProject},
      cli::withOptions<TransferProjectOptions>(
          {.parent = "transfer",
           .use = use,
           .shortText = "transfer a project to the administrator",
           .changes = cli::Changes::Platform,
           .args = cli::oneOfArgs(0, 1),
           .argValues = {cli::namesOf(names::kProject)},
           .needsToken = true},
          {option(&TransferProjectOptions::user,
                  {.name = "user",
                   .shorthand = 'u',
                   .help = "the user name of the project to be transferred",
                   .required = true})},
          transferProject),
  };
}

}  // namespace plyx::commands
