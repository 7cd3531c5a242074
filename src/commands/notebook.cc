// Notebooks: interactive development environments the platform runs inside a project.
#include <ostream>

#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "platform/json_format.h"
#include "platform/notebook/notebook_calls.h"
#include "platform/notebook/notebook_request.h"
#include "platform/notebook/notebook_table.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::option;
using cli::stringFlag;

namespace {

// The usage line shared by the get, edit, delete, start and stop notebook commands.
constexpr const char* kNotebookIdUse = "notebook <notebook-id> [flags]";

// The spec arrives filled from the flags; a copy takes the single argument as its name, and the
// request is formed for the current project name of the settings.
void createNotebook(cli::Invocation& inv, const platform::NotebookSpec& spec) {
  platform::NotebookSpec named = spec;
  named.name = inv.args().front();
  const auto request =
      platform::formatCreateNotebookReq(named, inv.context().settings.CurrentProjectName);
  const std::string id = platform::createNotebook(inv.context(), request);
  inv.out() << "create notebook successfully! notebook id is " << id << "\n";
}

// Set by --url/-u: print the notebook's url instead of its detail.
struct GetNotebookOptions {
  bool url = false;
};

// The path depends on the arguments: without an id it lists the project's notebooks (the table, or
// a note when Count is 0); an id with --url prints only the url; an id alone fetches the detail as
// JSON text.
void getNotebook(cli::Invocation& inv, const GetNotebookOptions& options) {
  const auto& ctx = inv.context();
  if (inv.args().empty()) {
    const auto list = platform::listNotebooks(ctx);
    printRecords(inv, list, [&] {
      inv.out() << (list.Count == 0 ? "there is no notebook currently!\n"
                                    : platform::renderNotebookTable(list));
    });
    return;
  }
  const std::string& id = inv.args().front();
  if (options.url) {
    inv.out() << platform::getNotebookUrl(ctx, id) << "\n";
    return;
  }
  const std::string detail = platform::getNotebookDetail(ctx, id);
  // printJsonText gets the raw detail and a lambda for the human form, the detail indented by two
  // spaces; an indent failure becomes a CommandError carrying its message.
  printJsonText(inv, detail, [&] {
    try {
      inv.out() << platform::indentJson(detail, "  ") << "\n";
    } catch (const platform::JsonIndentError& e) {
      throw runtime::CommandError(e.what());
    }
  });
}

// Runs before the handler: with --url the output is a bare url, so refuseOutputWith is called with
// the flag name to keep it from being combined with the record output options.
void checkGetNotebook(cli::Invocation& inv, const GetNotebookOptions& options) {
  if (options.url) refuseOutputWith(inv, "url");
}

struct EditNotebookOptions {
  std::string description;
};

// Only the description is sent in the update; the id is the single argument.
void editNotebook(cli::Invocation& inv, const EditNotebookOptions& options) {
  const std::string& id = inv.args().front();
  platform::updateNotebook(inv.context(), id, {.Description = options.description});
  inv.out() << "update the description of notebook " << id << " successfully!\n";
}

/// The run step of `start notebook` or `stop notebook`.
cli::Handler operateNotebook(std::string action) {
  // The action is captured by value, so each handler keeps its own word; that word goes both to
  // the platform call and into the success line, e.g. "start notebook nb-1 successfully!".
  return [action](cli::Invocation& inv) {
    const std::string& id = inv.args().front();
    platform::operateNotebook(inv.context(), id, action);
    inv.out() << action << " notebook " << id << " successfully!\n";
  };
}

void deleteNotebook(cli::Invocation& inv) {
  // The id comes from the single argument and goes straight to the platform call; only after that
  // call returns is the success line printed.
  const std::string& id = inv.args().front();
  platform::deleteNotebook(inv.context(), id);
  inv.out() << "delete notebook " << id << " successfully!\n";
}

}  // namespace

// Each spec hangs under its verb group; all but stop carry the shared --project flag, and each of
// them needs a current project. get accepts zero or one id and gains the record output options,
// and flavor defaults to 1:0:2, read as cpu:gpu:memory with an optional gpu type.
std::vector<cli::CommandSpec> notebookCommands() {
  using Spec = platform::NotebookSpec;
  return {
      withRecordOutput(cli::withOptions<GetNotebookOptions>(
          {.parent = "get",
           .use = kNotebookIdUse,
           .shortText = "list notebook, get notebook detail or open url",
           .args = cli::oneOfArgs(0, 1),
           .argValues = {cli::namesOf(names::kNotebook)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {option(&GetNotebookOptions::url,
                  boolFlag("url", 'u', false, "get the http(s) url to open notebook"))},
          getNotebook, checkGetNotebook)),
      // The flags are checked before any token is fetched, so no needsToken here.
      cli::withOptions<Spec>(
          {.parent = "create",
           .use = "notebook <notebook-name> [flags]",
           .shortText = "create a new notebook",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true},
          {option(&Spec::description,
                  stringFlag("description", 'd', "", "the description of notebook")),
           option(&Spec::image, stringFlag("image", 'i', "",
                                           "the image of notebook, support PY3 or image in current "
                                           "project(SourceProjectName/ImageName:TagName)",
                                           true)),
           option(&Spec::flavor,
                  stringFlag("flavor", 'f', "1:0:2",
                             "the flavor of notebook, format is cpu:gpu:memory[:gpu_type]")),
           option(&Spec::storagePath,
                  stringFlag("storage-path", 's', "", "the storage path of notebook", true))},
          createNotebook),
      cli::withOptions<EditNotebookOptions>(
          {.parent = "edit",
           .use = kNotebookIdUse,
           .shortText = "update the description of notebook",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .argValues = {cli::namesOf(names::kNotebook)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {option(&EditNotebookOptions::description,
                  stringFlag("description", 'd', "", "the description of notebook", true))},
          editNotebook),
      {.parent = "delete",
       .use = kNotebookIdUse,
       .shortText = "delete a notebook of project",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kNotebook)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = deleteNotebook},
      {.parent = "start",
       .use = kNotebookIdUse,
       .shortText = "start notebook",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kNotebook)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = operateNotebook("start")},
      // Works on the current project of the settings only; it has no --project flag.
      {.parent = "stop",
       .use = kNotebookIdUse,
       .shortText = "stop notebook",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kNotebook)},
       .needsCurrentProject = true,
       .needsToken = true,
       .run = operateNotebook("stop")},
  };
}

}  // namespace plyx::commands
