// Archives of project data and the upload checkpoint folder.
#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::stringFlag;

namespace {

constexpr const char* kArchiveAlias = "backup";

}  // namespace

std::vector<cli::CommandSpec> archiveCommands() {
  return {
      // Always works on the current project of the settings; it has no --project flag.
      {.parent = "get",
       .use = "archive <archive-id> [flags]",
       .aliases = {kArchiveAlias},
       .shortText = "get archive detail or list archive...",
       .args = cli::oneOfArgs(0, 1),
       .flags = {int32Flag("limit", 'l', 10, "the limit number of archive"),
                 int32Flag("offset", 'o', 0, "the offset of archive"),
                 stringFlag("sort-dir", 's', "desc", "the sort direction, support desc or asc"),
                 stringFlag("sort-key", 'k', "end_time", "the sort field, support type or end_ime"),
                 boolFlag("data-list", 'd', false, "delete archive")}},
      {.parent = "create",
       .use = "archive <archive-name> [flags]",
       .aliases = {kArchiveAlias},
       .shortText = "create a new archive",
       .args = cli::exactArgs(1),
       .projectFlag = true,
       .flags = {stringFlag("description", 'd', "", "the description of archive"),
                 stringFlag("path", 'p', "", "the path of the archive data", true),
                 boolFlag("delete", 'l', false, "delete  in a condensed manner"),
                 stringFlag("storage-type", 's', "", "the storage type of the archive data")}},
      {.parent = "delete",
       .use = "archive <archive-id>",
       .aliases = {kArchiveAlias},
       .shortText = "delete a archive",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "",
       .use = "clear",
       .shortText = "delete the checkpoint dir",
       .args = cli::noArgs(),
       .flags = {boolFlag("upload", 'u', false, "delete the upload dir for checkpoint --upload")}},
  };
}

}  // namespace plyx::commands
