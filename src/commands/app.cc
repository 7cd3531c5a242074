#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

namespace {

constexpr const char* kAppIdUse = "app ID(name:version:source_kestrune_project_name or app id) ...";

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
      {.parent = "create",
       .use = "app flags ...",
       .shortText = "create a app with app-template.yaml file",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("yaml", 'y', "", "file path for app --yaml app.yaml"),
                 stringFlag("description", 'd', "",
                            "description for app --description test template")}},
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
       .projectFlag = true},
      {.parent = "import",
       .use = "app <app-name:version:source_project_name> [flags]\n"
              "  plyx import app <app-id:source_project_name> [flags]",
       .shortText = "import a app to current project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("rename", 'r', "", "rename the destination app")}},
  };
}

}  // namespace plyx::commands
