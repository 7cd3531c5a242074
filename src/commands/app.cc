// Apps: containerised tools registered in a project.
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/tool_commands.h"
#include "platform/app/app_calls.h"
#include "platform/app/app_content.h"
#include "platform/app/app_import.h"
#include "platform/app/app_records.h"
#include "platform/app/app_reference.h"
#include "platform/app/app_table.h"
#include "platform/app/app_template.h"
#include "platform/definition/definition.h"
#include "platform/input_file.h"
#include "platform/key_value_args.h"
#include "runtime/errors.h"

namespace plyx::commands {

namespace {

// This use line is shared by get and delete through kApps, and by edit below.
constexpr const char* kAppIdUse = "app ID(name:version:source_kestrune_project_name or app id) ...";

// Reads an app definition file for `create app`. The DefinitionError stage tells a failed read
// apart from a failed parse, and runtime::fail ends the command with the error already logged. The
// parsed content is adjusted with the description before createApp sends it, and createApp's
// return value is passed back.
std::string createAppFromFile(const cli::Invocation& inv, const std::string& path,
                              const std::string& description) {
  platform::AppYamlContent app;
  try {
    app = platform::readDefinition<platform::AppYamlContent>(inv.context(), path, "app");
  } catch (const platform::DefinitionError& e) {
    runtime::fail(e.stage() == platform::DefinitionError::Stage::Read
                      ? "read file  " + path + " failed " + e.what()
                      : "failed to unmarshal app " + path + ". error information: " + e.what(),
                  runtime::Logged::yes);
  }
  return platform::createApp(inv.context(), platform::appForPlatform(std::move(app), description));
}

// Holds the app family's settings for the shared tool commands: the message fragments each command
// prints and the platform calls it makes. toolCommands builds get, create, delete and import from
// this table, and editTool uses it for edit.
const ToolFamily<platform::GetAppListResponse, platform::AppYamlContent, platform::AppYaml> kApps{
    .noun = "app",
    .names = names::kApp,
    .namesElsewhere = names::kAppElsewhere,
    .idUse = kAppIdUse,
    .get =
        {.argumentCount = "get app command needs only one arguments",
         .badReference = {{"check get app flags failed "}},
         .unresolved = {"failed to get the app based on its name and version. error information: ",
                        " "},
         .resolvedRemark = "get current app id : ",
         .listedLog = "get app list succeed",
         .listRead = {{"get app list failed, error is "}, {"unmarshal getAppResp failed "}},
         .detailRead = {{"get app detail failed, error is "}, {"json marshal get app res failed "}},
         .downloadRefused = "the app does not support download detail"},
    .remove = {.use = kAppIdUse,
               .argumentCount = "only one argument is required for the delete app command ",
               .badReference = {{"parameter ", " check failed for the delete app command "}},
               .order = DeleteCheckOrder::CountProjectTokenReference},
    .create = {.tooManyArguments = "only one argument is required for creating an app ",
               .argumentAndFlag =
                   "only one argument or one flag (--yaml) is required for creating an app ",
               .noDefinition = "a YAML template is required for creating an app "},
    .renameHelp = "rename the destination app",
    .calls = {.sample = platform::appTemplate,
              .readList = platform::listApps,
              .filterByLabel = platform::filterAppsByLabel,
              .renderTable = platform::renderAppTable,
              .resolveId = platform::resolveAppId,
              .readDefinition = platform::getApp,
              .downloadable = platform::downloadableApp,
              .edit = platform::editApp,
              .remove = platform::deleteApp,
              .import = platform::importApp,
              .renderImport = platform::renderAppImport},
    .createFromFile = createAppFromFile,
};

// Flags of `edit app`. An empty string means the flag was not given, so these flags can never set
// a field to empty.
struct EditAppOptions {
  std::string yaml;
  std::string summary;
  std::string description;
  std::string commands;
  std::string image;
  std::string labels;
  std::string nodeLabels;
};

// Checks run in this order: at least one flag, then exactly one argument, then the --yaml file
// against validateFile. As a result, `edit app` with no flags reports the missing flag even when
// the argument count is also wrong.
void checkEditApp(cli::Invocation& inv, const EditAppOptions& o) {
  const bool changes = !o.yaml.empty() || !o.summary.empty() || !o.description.empty() ||
                       !o.commands.empty() || !o.image.empty() || !o.labels.empty() ||
                       !o.nodeLabels.empty();
  if (!changes)
    cli::failWithUsage(inv.command(), "at least one flag is required for the edit app command ",
                       runtime::Logged::yes);
  if (inv.args().size() != 1)
    cli::failWithUsage(inv.command(), "edit app command needs only one arguments",
                       runtime::Logged::yes);
  // Without --yaml there is no file to validate.
  if (o.yaml.empty()) return;
  if (auto problem = platform::validateFile(o.yaml)) {
    runtime::fail("failed to check the flags for the edit app command, " + *problem + " ",
                  runtime::Logged::yes);
  }
}

// Passes the --yaml path, which may be empty, to editTool. The lambda copies only the flags that
// were given onto the app content. List flags go through getSplitList, as the help's "--commands
// ll;ls" shows.
void editApp(cli::Invocation& inv, const EditAppOptions& o) {
  editTool(inv, kApps, o.yaml, [&](platform::AppYamlContent& app) {
    if (!o.description.empty()) app.Description = o.description;
    if (!o.summary.empty()) app.Summary = o.summary;
    if (!o.image.empty()) app.Image = o.image;
    if (!o.commands.empty()) app.Commands = platform::getSplitList(o.commands);
    if (!o.labels.empty()) app.Labels = platform::getSplitList(o.labels);
    if (!o.nodeLabels.empty()) app.NodeLabels = platform::getSplitList(o.nodeLabels);
    // Runs whether or not --nodeLabels was given, so labels already on the app are passed through
    // it as well.
    platform::prefixNodeLabels(app);
  });
}

}  // namespace

// The command order in this vector is get, create, edit, delete, import. Edit completes app names
// for its argument and label names after each ';' in --labels.
std::vector<cli::CommandSpec> appCommands() {
  SharedToolCommands shared = toolCommands(kApps);
  using O = EditAppOptions;
  return {
      std::move(shared.get),
      std::move(shared.create),
      cli::withOptions<O>(
          {.parent = "edit",
           .use = kAppIdUse,
           .shortText = "edit a app template",
           .changes = cli::Changes::Platform,
           .args = cli::anyArgs(),
           .argValues = {cli::namesOf(names::kApp)},
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::completing(cli::text(&O::yaml, "yaml", 'y', "yaml path for app --yaml app.yaml"),
                           cli::fileNames()),
           cli::text(&O::summary, "summary", 's',
                     "short description for app --summary app summary"),
           cli::text(&O::description, "description", 'd',
                     "description for app --description test template"),
           cli::text(&O::commands, "commands", 'c', "commands  for app --commands ll;ls"),
           cli::text(&O::image, "image", 'i', "image for app --image kovi_repo:tag"),
           cli::completing(cli::text(&O::labels, "labels", 'l', "labels for app --labels a;b"),
                           cli::namesOf(names::kLabel, ';')),
           cli::text(&O::nodeLabels, "nodeLabels", 'n', "nodeLabels for app --nodeLabels label")},
          editApp, checkEditApp),
      std::move(shared.remove),
      std::move(shared.import),
  };
}

}  // namespace plyx::commands
