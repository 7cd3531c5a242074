#include <cstdint>
#include <limits>

#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::stringFlag;

namespace {

constexpr const char* kWorkflowAlias = "wf";

}  // namespace

std::vector<cli::CommandSpec> workflowCommands() {
  return {
      {.parent = "get",
       .use = "workflow ID(name:version:source_kestrune_project_name or workflow id) ...",
       .aliases = {kWorkflowAlias},
       .shortText = "get a workflow template or description...",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {boolFlag("sample", 's', false, "template for workflow --sample"),
                 stringFlag("label", 'l', "", "filter workflows by label"),
                 stringFlag("downloadPath", 'd', "", "download details to the path.")}},
      {.parent = "create",
       .use = "workflow flags ...",
       .aliases = {kWorkflowAlias},
       .shortText = "create a workflow with workflow-template.yaml file",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("yaml", 'y', "", "file path for workflow --yaml workflow.yaml"),
                 stringFlag("description", 'd', "",
                            "description for workflow --description test template")}},
      {.parent = "edit",
       .use = "workflow ID(name:version:source_kestrune_project_name or workflow id) ...",
       .aliases = {kWorkflowAlias},
       .shortText = "edit a workflow template",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("yaml", 'y', "", "yaml path for workflow --yaml app.yaml"),
                 stringFlag("summary", 's', "",
                            "short description for workflow --summary workflow summary"),
                 stringFlag("description", 'd', "",
                            "description for workflow --description test template"),
                 stringFlag("output_dir", 'o', "",
                            "output dir for workflow --output_dir current project file path"),
                 // The smallest value stands for "not given", so any real timeout can be set.
                 int32Flag("timeout", 't', std::numeric_limits<std::int32_t>::min(),
                           "timeout for workflow --timeout 8000"),
                 stringFlag("labels", 'l', "", "labels for workflow --labels a;b")}},
      {.parent = "delete",
       .use = "workflow ID(name:version:source_kestrune_project_name or app id) ...",
       .aliases = {kWorkflowAlias},
       .shortText = "delete a workflow template",
       .args = cli::anyArgs(),
       .projectFlag = true},
      {.parent = "import",
       .use = "workflow workflow <workflow-name:version:source_project_name> [flags]\n"
              "  plyx import workflow <workflow-id:source_project_name> [flags]",
       .aliases = {kWorkflowAlias},
       .shortText = "import a workflow to current project",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("rename", 'r', "", "rename destination workflow")}},
  };
}

}  // namespace plyx::commands
