#include <ostream>

#include "cli/exit_error.h"
#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "platform/archive_config/archive_config_records.h"
#include "platform/archive_config/archive_config_table.h"
#include "platform/call_check.h"
#include "platform/request.h"
#include "platform/system_address.h"
#include "util/percent_encode.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::stringFlag;

namespace {

constexpr const char* kArchiveAlias = "backup";

void getArchiveConfigs(cli::Invocation& inv) {
  const auto response = platform::httpsGet(platform::systemUrl("/archive-configs"));
  if (response.failed()) {
    throw cli::CommandError("list archive config failed, error is " + response.error);
  }
  platform::requireStatus(response, {200}, "list  archive confige failed, ",
                          platform::StatusForm::ErrorCode);
  const auto list = platform::decodeOrFail<platform::ListArchiveConfigResponse>(
      response.body, "unmarshal  archive config list response failed, ");
  if (list.Count == 0) {
    inv.out() << "there is no  archive config currently\n";
    return;
  }
  inv.out() << platform::renderArchiveConfigTable(list);
}

void editArchiveRegion(cli::Invocation& inv) {
  const std::string url =
      platform::systemUrl("/archive-configs/" + util::percentEncode(inv.args().front()));
  const auto response = platform::httpsPut(url, "", "");
  if (response.failed()) {
    throw cli::CommandError("update archive region, err is " + response.error);
  }
  platform::requireStatus(response, {200}, "update archive region failed, ",
                          platform::StatusForm::StatusCodeResponse);
  inv.out() << "update archive region successfully!\n";
}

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
      {.parent = "get",
       .use = "archive-config",
       .aliases = {"ac", "backup-config"},
       .shortText = "get the archive config",
       .args = cli::noArgs(),
       .run = getArchiveConfigs},
      {.parent = "edit",
       .use = "archive-region <region>",
       .aliases = {"ar", "backup-region"},
       .shortText = "edit the retention of completed operations and the messages",
       .args = cli::exactArgs(1),
       .run = editArchiveRegion},
  };
}

}  // namespace plyx::commands
