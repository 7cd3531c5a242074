// get archive-config / edit archive-region: where the platform keeps its archives.
#include <ostream>

#include "cli/invocation.h"
#include "commands/command_specs.h"
#include "commands/record_output.h"
#include "platform/archive_config/archive_config_calls.h"
#include "platform/archive_config/archive_config_table.h"

namespace plyx::commands {
namespace {

// With the record output flags the list is printed as data. Otherwise it is shown as a table, or
// as a note when Count is zero.
void getArchiveConfigs(cli::Invocation& inv) {
  const auto list = platform::listArchiveConfigs(inv.context());
  printRecords(inv, list, [&] {
    if (list.Count == 0) {
      inv.out() << "there is no  archive config currently\n";
      return;
    }
    inv.out() << platform::renderArchiveConfigTable(list);
  });
}

// exactArgs(1) guarantees the argument, which is sent as the region.
void editArchiveRegion(cli::Invocation& inv) {
  platform::setArchiveRegion(inv.context(), inv.args().front());
  inv.out() << "update archive region successfully!\n";
}

}  // namespace

// Get is wrapped with withRecordOutput. Edit is marked Changes::Platform, so allCommands adds the
// change output and --dry-run flags to it.
std::vector<cli::CommandSpec> archiveConfigCommands() {
  return {
      withRecordOutput({.parent = "get",
                        .use = "archive-config",
                        .aliases = {"ac", "backup-config"},
                        .shortText = "get the archive config",
                        .args = cli::noArgs(),
                        .run = getArchiveConfigs}),
      {.parent = "edit",
       .use = "archive-region <region>",
       .aliases = {"ar", "backup-region"},
       .shortText = "edit the retention of completed operations and the messages",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .run = editArchiveRegion},
  };
}

}  // namespace plyx::commands
