#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::stringFlag;

namespace {

constexpr const char* kNotebookIdUse = "notebook <notebook-id> [flags]";

}  // namespace

std::vector<cli::CommandSpec> notebookCommands() {
  return {
      {.parent = "get",
       .use = kNotebookIdUse,
       .shortText = "list notebook, get notebook detail or open url",
       .args = cli::oneOfArgs(0, 1),
       .projectFlag = true,
       .flags = {boolFlag("url", 'u', false, "get the http(s) url to open notebook")}},
      {.parent = "create",
       .use = "notebook <notebook-name> [flags]",
       .shortText = "create a new notebook",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("description", 'd', "", "the description of notebook"),
                 stringFlag("image", 'i', "",
                            "the image of notebook, support PY3 or image in current "
                            "project(SourceProjectName/ImageName:TagName)",
                            true),
                 stringFlag("flavor", 'f', "1:0:2",
                            "the flavor of notebook, format is cpu:gpu:memory[:gpu_type]"),
                 stringFlag("storage-path", 's', "", "the storage path of notebook", true)}},
      {.parent = "edit",
       .use = kNotebookIdUse,
       .shortText = "update the description of notebook",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("description", 'd', "", "the description of notebook", true)}},
      {.parent = "delete",
       .use = kNotebookIdUse,
       .shortText = "delete a notebook of project",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "start",
       .use = kNotebookIdUse,
       .shortText = "start notebook",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      // Works on the current project of the settings only; it has no --project flag.
      {.parent = "stop",
       .use = kNotebookIdUse,
       .shortText = "stop notebook",
       .args = cli::exactArgs(1)},
  };
}

}  // namespace plyx::commands
