/*
 * Implements get project and switch project, and appends the lifecycle commands from
 * projectLifecycleCommands under the same usage line. get project takes one of three paths:
 * --current reads the detail of the project id stored in settings, one argument reads the detail
 * by name, and no argument lists the user's projects. A detail is printed as the raw answer body,
 * while the list goes through printRecords so that json, yaml and --jq read the platform's answer.
 * switch project resolves an active project id by name and stores it, with the name, in the user
 * settings.
 */
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/project_lifecycle.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "platform/current_project.h"
#include "platform/project/project_lookup.h"
#include "platform/project/project_table.h"
#include "runtime/context.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

using runtime::fail;

// Shared by get, switch and the lifecycle commands, so they all show the same usage line.
constexpr const char* kProjectUse = "project <project-name> [flags]";

struct GetProjectOptions {
  bool current = false;
  bool policy = false;
};

// The detail answer is printed as it came in the table form, and through the forms for
// scripts once it is known to be a project's detail.
void printProjectDetail(cli::Invocation& inv, const platform::ProjectDetailAnswer& detail) {
  // The body already is the platform's text, so the table form prints it unchanged followed by a
  // newline.
  const auto table = [&] { inv.out() << detail.body << "\n"; };
  if (!outputChoice(inv).forScripts()) return table();
  // The result is dropped; only the call itself matters before the body is printed for scripts.
  static_cast<void>(detail.record());
  printAnswerText(inv, detail.body, table);
}

void showCurrentProject(cli::Invocation& inv) {
  const auto& config = inv.context().settings;
  // An empty id means no project has been switched to. existErrAndFormatSwitchCmdUsage is called
  // to report this together with the switch command's usage.
  if (config.CurrentProjectId.empty()) {
    log::error("get current project detail failed, not at any project current");
    platform::existErrAndFormatSwitchCmdUsage(
        "you're currently not in any project. run the switch project command to enter a "
        "project first ");
  }
  platform::ProjectDetailAnswer detail;
  // A LookupError becomes a failure whose user message and log message both carry the error text.
  try {
    detail = platform::requestProjectDetailById(inv.context(), config.CurrentProjectId);
  } catch (const platform::LookupError& e) {
    fail(std::string("failed to get the current project information, ") + e.what(),
         std::string("get current project detail failed, ") + e.what());
  }
  log::info("get current project detail successfully!");
  printProjectDetail(inv, detail);
}

void showNamedProject(cli::Invocation& inv, const std::string& name) {
  platform::ProjectDetailAnswer detail;
  try {
    // Any lookup failure is reported as the name not existing or the user not being a member,
    // since the two cases are not told apart; the error text goes only into the second message.
    detail = platform::requestProjectDetail(inv.context(), name);
  } catch (const platform::LookupError& e) {
    fail("project " + name + " does not exist or you are not a member of project " + name + " ",
         e.what());
  }
  printProjectDetail(inv, detail);
}

void listProjects(cli::Invocation& inv) {
  // Read before anything is printed, so the success log line appears even when the list turns out
  // to be empty.
  const auto list = platform::getProjectListResponse(inv.context());
  log::info("get project list successfully!");
  // An empty list is a failure for people only; a script gets the empty list.
  printRecords(inv, list, [&] {
    // Runs only in the table form. For example, Count 0 with -o json prints the kept empty answer
    // with no error.
    if (list.Count == 0) {
      fail("there is no project under this user. please create a project first ",
           "there is no project under this user, please create a project first ");
    }
    platform::printProjectTable(inv.out(), list);
  });
}

// Before the token, so that a wrong call is told without asking the identity service.
void checkGetProjectArgs(cli::Invocation& inv) {
  // Zero or one argument is accepted, and two or more end with the usage text. Logged::no is used
  // because the line above already logged the error.
  if (inv.args().size() > 1) {
    log::error("get project command needs only one argument or empty ");
    cli::failWithUsage(inv.command(),
                       "the get project command requires only one or zero arguments ",
                       runtime::Logged::no);
  }
}

// --current wins over an argument: "get project foo -c" shows the current project and ignores foo.
void getProject(cli::Invocation& inv, const GetProjectOptions& options) {
  if (options.current) {
    showCurrentProject(inv);
  } else if (inv.args().size() == 1) {
    showNamedProject(inv, inv.args().front());
  } else {
    listProjects(inv);
  }
}

void switchProject(cli::Invocation& inv) {
  // The spec accepts any number of arguments, so the count of exactly one is enforced here.
  if (inv.args().size() != 1) {
    log::error("switch project command should add one arguments project name ");
    cli::failWithUsage(inv.command(),
                       "the switch project command requires only one arguments: project "
                       "name ",
                       runtime::Logged::no);
  }
  const std::string& name = inv.args().front();
  std::string id;
  try {
    // Only active projects resolve, and the lookup error text is shown unchanged.
    id = platform::getActiveProjectIdByName(inv.context(), name);
  } catch (const platform::LookupError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
  try {
    // Stores the id and the name and resets the path to "/". Any exception while writing the
    // settings becomes a switch failure.
    platform::updateCurrentInfo(inv.context().settings, id, name, "/");
  } catch (const std::exception& e) {
    fail(std::string("switch project failed, ") + e.what(),
         std::string("switch project failed, ") + e.what());
  }
  log::info("switch to project " + name + " successfully! ");
  inv.out() << "switch to project " << name << " successfully! \n";
}

}  // namespace

std::vector<cli::CommandSpec> projectCommands() {
  // Only get project gets record output; switch prints a fixed line and takes no output flags.
  auto get = withRecordOutput(cli::withOptions<GetProjectOptions>(
      {.parent = "get",
       .use = kProjectUse,
       .shortText = "get project list, detail or data policy",
       .args = cli::anyArgs(),
       .argValues = {cli::namesOf(names::kProject)},
       .needsToken = true,
       .check = checkGetProjectArgs},
      {cli::flag(&GetProjectOptions::current, "current", 'c', "get current project detail"),
       cli::flag(&GetProjectOptions::policy, "policy", 'p', "get the data policy of project")},
      getProject));
  std::vector<cli::CommandSpec> commands = {
      std::move(get),
      {.parent = "switch",
       .use = kProjectUse,
       .shortText = "switch to a project ",
       .args = cli::anyArgs(),
       .argValues = {cli::namesOf(names::kProject)},
       .run = switchProject},
  };
  // The lifecycle commands are appended after get and switch and use the same kProjectUse line.
  for (auto& spec : projectLifecycleCommands(kProjectUse)) commands.push_back(std::move(spec));
  return commands;
}

}  // namespace plyx::commands
