// Apps: containerised tools registered in a project.
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "config/user_config.h"
#include "platform/app/app_calls.h"
#include "platform/app/app_content.h"
#include "platform/app/app_import.h"
#include "platform/app/app_reference.h"
#include "platform/current_project.h"
#include "platform/definition/definition.h"
#include "platform/input_file.h"
#include "platform/json_format.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/logger.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

namespace {

constexpr const char* kAppIdUse = "app ID(name:version:source_kestrune_project_name or app id) ...";

struct CreateAppOptions {
  std::string yaml;
  std::string description;
};

[[noreturn]] void failWithUsage(const cli::Invocation& inv, const std::string& message) {
  log::Error(message);
  cli::ExitWithErrorAndUsage(inv.command(), message);
}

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
      {.parent = "get",
       .use = kAppIdUse,
       .shortText = "get a app template or description...",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {boolFlag("sample", 's', false, "template for app --sample"),
                 stringFlag("label", 'l', "", "filter apps by label"),
                 stringFlag("downloadPath", 'd', "", "download details to the path.")}},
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
      {.parent = "edit",
       .use = kAppIdUse,
       .shortText = "edit a app template",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("yaml", 'y', "", "yaml path for app --yaml app.yaml"),
                 stringFlag("summary", 's', "", "short description for app --summary app summary"),
                 stringFlag("description", 'd', "",
                            "description for app --description test template"),
                 stringFlag("commands", 'c', "", "commands  for app --commands ll;ls"),
                 stringFlag("image", 'i', "", "image for app --image kovi_repo:tag"),
                 stringFlag("labels", 'l', "", "labels for app --labels a;b"),
                 stringFlag("nodeLabels", 'n', "", "nodeLabels for app --nodeLabels label")}},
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
