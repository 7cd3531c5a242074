// Apps: containerised tools registered in a project.
#include <filesystem>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_failures.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "config/user_config.h"
#include "net/language.h"
#include "platform/app/app_calls.h"
#include "platform/app/app_content.h"
#include "platform/app/app_import.h"
#include "platform/app/app_records.h"
#include "platform/app/app_reference.h"
#include "platform/app/app_table.h"
#include "platform/app/app_template.h"
#include "platform/call.h"
#include "platform/current_project.h"
#include "platform/definition/definition.h"
#include "platform/download_file.h"
#include "platform/input_file.h"
#include "platform/json_format.h"
#include "platform/key_value_args.h"
#include "platform/privilege_checks.h"
#include "platform/project/project_lookup.h"
#include "platform/record.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

namespace {

constexpr const char* kAppIdUse = "app ID(name:version:source_kestrune_project_name or app id) ...";

struct CreateAppOptions {
  std::string yaml;
  std::string description;
};

/// The definition file named by the argument or by --yaml, never both.
std::string definitionPath(const cli::Invocation& inv, const CreateAppOptions& options) {
  const auto& args = inv.args();
  if (args.size() > 1) failWithUsage(inv, "only one argument is required for creating an app ");
  if (args.size() == 1 && !options.yaml.empty()) {
    failWithUsage(inv, "only one argument or one flag (--yaml) is required for creating an app ");
  }
  return args.size() == 1 ? args.front() : options.yaml;
}

void checkCreateApp(cli::Invocation& inv, const CreateAppOptions& options) {
  const std::string path = definitionPath(inv, options);
  if (path.empty()) failWithUsage(inv, "a YAML template is required for creating an app ");
  if (auto problem = platform::validateFile(path)) {
    runtime::failLogged("check create app flags failed, " + *problem);
  }
}

void createApp(cli::Invocation& inv, const CreateAppOptions& options) {
  const std::string path = definitionPath(inv, options);
  platform::AppYamlContent app;
  try {
    app = platform::readDefinition<platform::AppYamlContent>(path, "app");
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged(e.stage() == platform::DefinitionError::Stage::Read
                            ? "read file  " + path + " failed " + e.what()
                            : "failed to unmarshal app " + path + ". error information: " + e.what());
  }
  const std::string id =
      platform::createApp(inv.context(), platform::appForPlatform(std::move(app), options.description));
  const std::string message = "create app succeed! app id : " + id;
  inv.out() << message << "\n";
  log::Info(message);
}

// The argument count comes first, even before the current project.
void checkDeleteApp(cli::Invocation& inv) {
  if (inv.args().size() != 1) {
    failWithUsage(inv, "only one argument is required for the delete app command ");
  }
  platform::validateProjectAndConfig(inv.context().settings);
}

void deleteApp(cli::Invocation& inv) {
  const std::string& argument = inv.args().front();
  const auto reference =
      platform::parseAppReference(argument, inv.context().settings.CurrentProjectName);
  if (!reference) {
    failWithUsage(inv, "parameter " + argument + " check failed for the delete app command ");
  }
  std::string id;
  try {
    id = platform::resolveAppId(inv.context(), *reference);
  } catch (const platform::AppNotFound& e) {
    runtime::failLogged(e.what());
  }
  platform::deleteApp(inv.context(), id);
  inv.out() << "delete app success,app id : " << id << "\n";
}

// Where the public catalogue's apps say they came from.
constexpr const char* kMarket = "[Asset Market]";

struct GetAppOptions {
  bool sample = false;
  std::string label;
  std::string downloadPath;
};

void checkGetApp(cli::Invocation& inv, const GetAppOptions& o) {
  const auto count = inv.args().size();
  if (count > 1 || (count == 1 && o.sample)) {
    failWithUsage(inv, "get app command needs only one arguments");
  }
  if (o.sample) refuseOutputWith(inv, "sample");
  if (!o.downloadPath.empty()) refuseOutputWith(inv, "downloadPath");
}

void showAppList(cli::Invocation& inv, const GetAppOptions& o) {
  const auto& settings = inv.context().settings;
  std::string body;
  try {
    body = platform::getAppRes(inv.context(), settings.CurrentProjectId, "");
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("get app list failed, error is ") + e.what());
  }
  const auto list = platform::decode<platform::GetAppListResp>(
      body, {.undecodable = {"unmarshal getAppResp failed "}});
  log::Info("get app list succeed");
  printRecords(inv, platform::filterAppsByLabel(list, o.label), [&] {
    inv.out() << platform::renderAppTable(list, settings.CurrentProjectName, o.label);
  });
}

void showAppDetail(cli::Invocation& inv, const GetAppOptions& o) {
  const std::string& argument = inv.args().front();
  const auto& settings = inv.context().settings;
  const auto reference = platform::parseAppReference(argument, settings.CurrentProjectName);
  if (!reference) failWithUsage(inv, "check get app flags failed " + argument);
  std::string id = reference->id;
  if (reference->byName) {
    try {
      id = platform::resolveAppId(inv.context(), *reference);
    } catch (const std::runtime_error& e) {
      runtime::failLogged(
          std::string("failed to get the app based on its name and version. error information: ") +
          e.what() + " ");
    }
    remarks(inv) << "get current app id : " << id << "\n";
  }
  std::string body;
  try {
    body = platform::getAppRes(inv.context(), settings.CurrentProjectId, id);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("get app detail failed, error is ") + e.what());
  }
  platform::AppYaml yaml{platform::jsonToAppYaml(body)};
  if (o.downloadPath.empty()) {
    log::Info("get app detail successfully!");
    printRecords(inv, yaml.App, [&] { inv.out() << platform::recordYaml(yaml) << "\n"; });
    return;
  }
  std::error_code error;
  const std::string folder = std::filesystem::absolute(o.downloadPath, error).string();
  if (error) runtime::failLogged(error.message());
  if (yaml.App.SourceProjectName == kMarket) {
    runtime::failLogged("the app does not support download detail");
  }
  yaml.App.Id.reset();
  try {
    const std::string path =
        platform::downloadFilePath(folder, "app", yaml.App.Name, yaml.App.Version);
    platform::writeDownloadFile(path, platform::recordYaml(yaml));
  } catch (const std::exception& e) {
    runtime::failLogged(e.what());
  }
  inv.out() << "download app detail successfully!\n";
}

void getApp(cli::Invocation& inv, const GetAppOptions& o) {
  const auto& ctx = inv.context();
  if (!o.downloadPath.empty()) {
    const auto refusal = platform::verifyUserRolePrivilege(ctx.settings, "download",
                                                           platform::getProjectListResponse(ctx));
    if (refusal) failWithUsage(inv, *refusal);
  }
  if (inv.args().empty() && o.sample) {
    inv.out() << platform::appTemplate(net::getSystemLanguage()) << "\n";
  } else if (inv.args().empty()) {
    showAppList(inv, o);
  } else {
    showAppDetail(inv, o);
  }
}

struct EditAppOptions {
  std::string yaml;
  std::string summary;
  std::string description;
  std::string commands;
  std::string image;
  std::string labels;
  std::string nodeLabels;
};

void checkEditApp(cli::Invocation& inv, const EditAppOptions& o) {
  const bool changes = !o.yaml.empty() || !o.summary.empty() || !o.description.empty() ||
                       !o.commands.empty() || !o.image.empty() || !o.labels.empty() ||
                       !o.nodeLabels.empty();
  if (!changes) failWithUsage(inv, "at least one flag is required for the edit app command ");
  if (inv.args().size() != 1) failWithUsage(inv, "edit app command needs only one arguments");
  if (o.yaml.empty()) return;
  if (auto problem = platform::validateFile(o.yaml)) {
    runtime::failLogged("failed to check the flags for the edit app command, " + *problem + " ");
  }
}

/// The app the argument names; a catalogue app named by name cannot be edited.
std::string editedAppId(cli::Invocation& inv) {
  const std::string& argument = inv.args().front();
  const auto& settings = inv.context().settings;
  const auto reference = platform::parseAppReference(argument, settings.CurrentProjectName);
  if (!reference) failWithUsage(inv, "check edit app flags failed " + argument);
  if (reference->byName && reference->sourceProject == kMarket) {
    runtime::failLogged(std::string(kMarket) + " app can not be edit");
  }
  try {
    return platform::resolveAppId(inv.context(), *reference);
  } catch (const platform::AppNotFound& e) {
    runtime::failLogged(e.what());
  }
}

/// The definition to change: the file's, or the app's own as the platform keeps it.
platform::AppYamlContent editedDefinition(cli::Invocation& inv, const EditAppOptions& o,
                                          const std::string& id) {
  if (o.yaml.empty()) {
    std::string body;
    try {
      body = platform::getAppRes(inv.context(), inv.context().settings.CurrentProjectId, id);
    } catch (const platform::CallError& e) {
      runtime::failLogged(std::string("get app detail failed, error is ") + e.what());
    }
    return platform::jsonToAppYaml(body);
  }
  try {
    return platform::readDefinition<platform::AppYamlContent>(o.yaml, "app");
  } catch (const platform::DefinitionError& e) {
    runtime::failLogged("edit app to api failed, " +
                        (e.stage() == platform::DefinitionError::Stage::Read
                             ? "read file  " + o.yaml + " failed " + e.what()
                             : "app Unmarshal  " + o.yaml + " failed " + e.what()));
  }
}

void editApp(cli::Invocation& inv, const EditAppOptions& o) {
  const std::string id = editedAppId(inv);
  platform::AppYamlContent app = editedDefinition(inv, o, id);
  app.Id = id;
  if (!o.description.empty()) app.Description = o.description;
  if (!o.summary.empty()) app.Summary = o.summary;
  if (!o.image.empty()) app.Image = o.image;
  if (!o.commands.empty()) app.Commands = platform::getSpiltList(o.commands);
  if (!o.labels.empty()) app.Labels = platform::getSpiltList(o.labels);
  if (!o.nodeLabels.empty()) app.NodeLabels = platform::getSpiltList(o.nodeLabels);
  platform::prefixNodeLabels(app);
  try {
    platform::editApp(inv.context(), app);
  } catch (const platform::CallError& e) {
    runtime::failLogged(std::string("edit app to api failed, ") + e.what());
  }
  inv.out() << "edit app succeed!\n";
  log::Info("edit app succeed!");
}

struct ImportAppOptions {
  std::string rename;
};

void importApp(cli::Invocation& inv, const ImportAppOptions& options) {
  const std::string answer = platform::importApp(inv.context(), inv.args().front(), options.rename);
  std::string shown;
  try {
    shown = answer.empty() ? "" : platform::IndentJson(answer, "  ");
  } catch (const platform::JsonIndentError& e) {
    throw runtime::CommandError(e.what());
  }
  inv.out() << "import app finished! result is: \n" << shown << "\n";
}

}  // namespace

std::vector<cli::CommandSpec> appCommands() {
  return {
      withRecordOutput(cli::withOptions<GetAppOptions>(
          {.parent = "get",
           .use = kAppIdUse,
           .shortText = "get a app template or description...",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::option(&GetAppOptions::sample, {.name = "sample",
                                                .shorthand = 's',
                                                .defaultValue = "false",
                                                .help = "template for app --sample"}),
           cli::option(&GetAppOptions::label,
                       {.name = "label", .shorthand = 'l', .help = "filter apps by label"}),
           cli::option(&GetAppOptions::downloadPath, {.name = "downloadPath",
                                                      .shorthand = 'd',
                                                      .help = "download details to the path."})},
          getApp, checkGetApp)),
      cli::withOptions<CreateAppOptions>(
          {.parent = "create",
           .use = "app flags ...",
           .shortText = "create a app with app-template.yaml file",
           .args = cli::anyArgs(),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::option(&CreateAppOptions::yaml, {.name = "yaml",
                                                 .shorthand = 'y',
                                                 .help = "file path for app --yaml app.yaml"}),
           cli::option(&CreateAppOptions::description,
                       {.name = "description",
                        .shorthand = 'd',
                        .help = "description for app --description test template"})},
          createApp, checkCreateApp),
      [] {
        using O = EditAppOptions;
        auto text = [](std::string O::*member, const char* name, char shorthand, const char* help) {
          return cli::option(member, {.name = name, .shorthand = shorthand, .help = help});
        };
        return cli::withOptions<O>(
            {.parent = "edit",
             .use = kAppIdUse,
             .shortText = "edit a app template",
             .args = cli::anyArgs(),
             .projectFlag = true,
             .needsCurrentProject = true,
             .needsToken = true},
            {text(&O::yaml, "yaml", 'y', "yaml path for app --yaml app.yaml"),
             text(&O::summary, "summary", 's', "short description for app --summary app summary"),
             text(&O::description, "description", 'd',
                  "description for app --description test template"),
             text(&O::commands, "commands", 'c', "commands  for app --commands ll;ls"),
             text(&O::image, "image", 'i', "image for app --image kovi_repo:tag"),
             text(&O::labels, "labels", 'l', "labels for app --labels a;b"),
             text(&O::nodeLabels, "nodeLabels", 'n', "nodeLabels for app --nodeLabels label")},
            editApp, checkEditApp);
      }(),
      {.parent = "delete",
       .use = kAppIdUse,
       .shortText = "delete a app template",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .needsToken = true,
       .run = deleteApp,
       .check = checkDeleteApp},
      cli::withOptions<ImportAppOptions>(
          {.parent = "import",
           .use = "app <app-name:version:source_project_name> [flags]\n"
                  "  plyx import app <app-id:source_project_name> [flags]",
           .shortText = "import a app to current project",
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {cli::option(&ImportAppOptions::rename,
                       {.name = "rename", .shorthand = 'r', .help = "rename the destination app"})},
          importApp),
  };
}

}  // namespace plyx::commands
