// Archives of project data and the upload checkpoint folder.
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/command_specs.h"
#include "commands/completion_names.h"
#include "commands/record_output.h"
#include "platform/archive/archive_calls.h"
#include "platform/archive/archive_table.h"
#include "platform/archive/upload_checkpoint.h"
#include "platform/call.h"
#include "platform/json_format.h"
#include "platform/key_value_args.h"
#include "platform/list_pages.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"
#include "util/logger.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::option;
using cli::stringFlag;

namespace {

// Each archive command can also be reached under this word, for example "get backup".
constexpr const char* kArchiveAlias = "backup";

// An archive named by id is looked for among this many, whatever --limit says.
constexpr std::int32_t kDetailSearchLimit = 1000;

// Options of `create archive`. --path holds sub-paths separated by ';', which are split before the
// request is sent.
struct CreateArchiveOptions {
  std::string description;
  std::string path;
  bool deleteArchived = false;
  std::optional<std::string> storageType;
};

// exactArgs(1) guarantees the name argument exists. The platform's answer is printed as one line
// of JSON.
void createArchive(cli::Invocation& inv, const CreateArchiveOptions& o) {
  const std::string& name = inv.args().front();
  const std::string answer =
      platform::createArchive(inv.context(), {.Description = o.description,
                                              .Name = name,
                                              .SubPaths = platform::splitAll(o.path, ";"),
                                              .StorageType = o.storageType,
                                              .DeleteArchivedData = o.deleteArchived});
  inv.out() << "create archive " << name << " successfully!\n"
            << "data job info:\n"
            << platform::formatJsonLine(answer) << "\n";
}

// Options of `get archive`. all requests every page of the list, and dataList switches the per-id
// view to the archive's data paths.
struct GetArchiveOptions {
  std::optional<std::int32_t> limit;
  std::int32_t offset = 0;
  std::string sortDir;
  std::string sortKey;
  bool dataList = false;
  bool all = false;
};

// --data-list without an archive id is rejected here, before the run starts.
void checkGetArchive(cli::Invocation& inv, const GetArchiveOptions& o) {
  if (inv.args().empty() && o.dataList) {
    throw runtime::CommandError(
        "the flag `data-list` needs to be used with the argument `archive-id`");
  }
}

/// The archive list `page` selects (every page with `every`), its failure put in `what`'s words.
platform::ListArchiveResponse listArchives(cli::Invocation& inv, const platform::ArchivePage& page,
                                           bool every, const std::string& what) {
  // A CallError is rethrown with what in front of its message, for example "list archive failed, "
  // followed by the original text. Any other exception passes through unchanged.
  try {
    return platform::listArchivePages(inv.context(), page, every);
  } catch (const platform::CallError& e) {
    throw platform::CallError(what + e.what());
  }
}

// An archive is not fetched by id. Instead one page of up to kDetailSearchLimit archives, at the
// given offset and sort order, is fetched and scanned. An archive outside that page is reported as
// not existing, and --limit has no effect here.
void showArchive(cli::Invocation& inv, const GetArchiveOptions& o) {
  const std::string& id = inv.args().front();
  const auto list = listArchives(
      inv,
      {.limit = kDetailSearchLimit, .offset = o.offset, .sortDir = o.sortDir, .sortKey = o.sortKey},
      false, "get archive detail failed, ");
  // The first archive with a matching Id is shown.
  for (const auto& archive : list.Backups) {
    if (archive.Id == id) {
      printRecords(inv, archive, [&] { inv.out() << platform::renderArchive(archive) << "\n"; });
      return;
    }
  }
  throw runtime::CommandError("the archive with id " + id + " does not exist");
}

// There are three cases. No argument lists the archives. An id with --data-list prints the data
// paths as JSON text. An id alone shows that one archive.
void getArchive(cli::Invocation& inv, const GetArchiveOptions& o) {
  if (inv.args().empty()) {
    const auto list = listArchives(
        inv, {.limit = o.limit, .offset = o.offset, .sortDir = o.sortDir, .sortKey = o.sortKey},
        o.all, "list archive failed, ");
    printRecords(inv, list, [&] {
      inv.out() << (list.Count == 0 ? "there is no archive currently!\n"
                                    : platform::renderArchiveTable(list));
      // Receives the number of rows shown and the platform's total Count.
      remarkPartialList(inv, list.Backups.size(), list.Count);
    });
  } else if (o.dataList) {
    const std::string paths = platform::getArchivePaths(inv.context(), inv.args().front());
    printJsonText(inv, paths, [&] { inv.out() << paths << "\n"; });
  } else {
    showArchive(inv, o);
  }
}

// exactArgs(1) guarantees the id. Success is printed only after deleteArchive returns.
void deleteArchive(cli::Invocation& inv) {
  const std::string& id = inv.args().front();
  platform::deleteArchive(inv.context(), id);
  inv.out() << "delete archive " << id << " successfully!\n";
}

struct CheckpointClearOptions {
  bool upload = false;
};

// Does nothing without --upload. The error is logged here first, so it is passed on as Logged::no
// and usage is printed with it. A false result means the folder did not exist, which is reported
// without failing. A thrown error ends the command through runtime::fail.
void clearCheckpoints(cli::Invocation& inv, const CheckpointClearOptions& o) {
  if (!o.upload) {
    const std::string message = "delete the checkpoint dir needs flage --upload";
    log::error(message);
    cli::failWithUsage(inv.command(), message, runtime::Logged::no);
  }
  // The checkpoint folder is derived from the user's home directory.
  const std::string folder = platform::uploadCheckpointFolder(util::getHomeDir());
  bool removed = false;
  try {
    removed = platform::removeUploadCheckpointFolder(folder);
  } catch (const std::exception& e) {
    runtime::fail(std::string("delete the upload for checkpoint dir failed, err is ") + e.what(),
                  runtime::Logged::yes);
  }
  inv.out() << (removed ? "delete the upload dir for checkpoint successfully!\n"
                        : "the upload dir for checkpoint does not exist, unnecessary to delete it "
                          "again\n");
}

}  // namespace

// Get is wrapped with the record output flags. Clear has an empty parent, so it is a command on
// its own rather than under a verb.
std::vector<cli::CommandSpec> archiveCommands() {
  using G = GetArchiveOptions;
  using C = CreateArchiveOptions;
  return {
      // Always works on the current project of the settings; it has no --project flag.
      withRecordOutput(cli::withOptions<G>(
          {.parent = "get",
           .use = "archive <archive-id> [flags]",
           .aliases = {kArchiveAlias},
           .shortText = "get archive detail or list archive...",
           .args = cli::oneOfArgs(0, 1),
           .argValues = {cli::namesOf(names::kArchive)},
           .needsCurrentProject = true,
           .needsToken = true},
          {option(&G::limit, int32Flag("limit", 'l', platform::kArchivePageRows,
                                       "the limit number of archive")),
           option(&G::offset, int32Flag("offset", 'o', 0, "the offset of archive")),
           option(&G::sortDir, {.name = "sort-dir",
                                .shorthand = 's',
                                .defaultValue = "desc",
                                .help = "the sort direction, support desc or asc",
                                .values = cli::fixedWords({{"desc", ""}, {"asc", ""}})}),
           option(&G::sortKey, {.name = "sort-key",
                                .shorthand = 'k',
                                .defaultValue = "end_time",
                                .help = "the sort field, support type or end_ime",
                                .values = cli::fixedWords({{"end_time", ""}, {"type", ""}})}),
           option(&G::dataList, boolFlag("data-list", 'd', false, "delete archive")),
           option(&G::all, boolFlag("all", 0, false, kAllPagesHelp))},
          getArchive, checkGetArchive)),
      cli::withOptions<C>(
          {.parent = "create",
           .use = "archive <archive-name> [flags]",
           .aliases = {kArchiveAlias},
           .shortText = "create a new archive",
           .changes = cli::Changes::Platform,
           .args = cli::exactArgs(1),
           .projectFlag = true,
           .needsCurrentProject = true,
           .needsToken = true},
          {option(&C::description,
                  stringFlag("description", 'd', "", "the description of archive")),
           option(&C::path, stringFlag("path", 'p', "", "the path of the archive data", true)),
           option(&C::deleteArchived,
                  boolFlag("delete", 'l', false, "delete  in a condensed manner")),
           option(&C::storageType,
                  stringFlag("storage-type", 's', "", "the storage type of the archive data"))},
          createArchive),
      {.parent = "delete",
       .use = "archive <archive-id>",
       .aliases = {kArchiveAlias},
       .shortText = "delete a archive",
       .changes = cli::Changes::Platform,
       .args = cli::exactArgs(1),
       .argValues = {cli::namesOf(names::kArchive)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true,
       .run = deleteArchive},
      cli::withOptions<CheckpointClearOptions>(
          {.parent = "",
           .use = "clear",
           .shortText = "delete the checkpoint dir",
           .args = cli::noArgs()},
          {option(&CheckpointClearOptions::upload,
                  boolFlag("upload", 'u', false, "delete the upload dir for checkpoint --upload"))},
          clearCheckpoints),
  };
}

}  // namespace plyx::commands
