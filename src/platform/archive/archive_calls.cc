/*
 * Issues the platform calls behind the archive commands, all against the current project's backups
 * collection on the workflow address. Creating and deleting are changes that expect status 202.
 * The list is a GET decoded into ListArchiveResponse, while the paths come back undecoded. Each
 * call pairs its Call with one of the CallMessages constants below, so send or fetch throws
 * CallError worded for that command.
 */
#include "platform/archive/archive_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/list_pages.h"
#include "platform/query.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

const CallMessages kCreateArchive{.sendFailed = {"create archive failed, err is "},
                                  .badStatus = {"create archive "},
                                  .form = StatusForm::StatusCodeResponse};

// With no badStatus wording, an unexpected status gives just the StatusCodeResponse text, and
// callers wrap it.
const CallMessages kListArchives{.sendFailed = {"err is "},
                                 .form = StatusForm::StatusCodeResponse,
                                 .undecodable = {"unmarshal resp body failed, "}};

const CallMessages kArchivePaths{.sendFailed = {"get archive data list failed, err is "},
                                 .badStatus = {"get archive data list failed, "},
                                 .form = StatusForm::StatusCodeResponse};

const CallMessages kDeleteArchive{.sendFailed = {"delete archive failed, err is "},
                                  .badStatus = {"delete archive failed, "},
                                  .form = StatusForm::StatusCodeResponse};

// Every URL here starts from the workflow address of ctx.settings.CurrentProjectId, with /backups
// appended.
std::string archivesUrl(const runtime::Context& ctx) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/backups";
}

// The id is percent-encoded before it becomes the last path segment, so deleting and reading paths
// both go to <archives URL>/<encoded id>.
std::string archiveUrl(const runtime::Context& ctx, const std::string& id) {
  return archivesUrl(ctx) + "/" + util::percentEncode(id);
}

}  // namespace

std::string createArchive(const runtime::Context& ctx, const CreateArchiveReq& request) {
  const Call call{.method = "POST",
                  .url = archivesUrl(ctx),
                  .body = requestBody(encodeRecord(request)),
                  .success = {202}};
  // In a dry run send answers with the first success status, 202, and no body, so this then
  // returns an empty string.
  return send(ctx, call, kCreateArchive).body;
}

ListArchiveResponse listArchives(const runtime::Context& ctx, const ArchivePage& page) {
  // With ArchivePage's defaults, the query carries limit 10 (kArchivePageRows), offset 0, sort_dir
  // desc and sort_key end_time.
  const std::string query = Query()
                                .add("limit", page.limit.value_or(kArchivePageRows))
                                .add("offset", page.offset)
                                .add("sort_dir", page.sortDir)
                                .add("sort_key", page.sortKey)
                                .str();
  return fetch<ListArchiveResponse>(ctx, {.url = archivesUrl(ctx) + query}, kListArchives);
}

ListArchiveResponse listArchivePages(const runtime::Context& ctx, const ArchivePage& page,
                                     bool every) {
  using List = ListArchiveResponse;
  // listPages gets member pointers for the rows, each row's id, the total count and the page's
  // offset and limit, plus a lambda that fetches one page.
  return listPages(ctx, &List::Backups, &ArchiveDto::Id, &List::Count, "backups", page,
                   &ArchivePage::offset, &ArchivePage::limit, every,
                   [&](const ArchivePage& one) { return listArchives(ctx, one); });
}

std::string getArchivePaths(const runtime::Context& ctx, const std::string& id) {
  return send(ctx, {.url = archiveUrl(ctx, id) + "/paths"}, kArchivePaths).body;
}

void deleteArchive(const runtime::Context& ctx, const std::string& id) {
  // A DELETE that expects 202; the answer body is dropped.
  send(ctx, {.method = "DELETE", .url = archiveUrl(ctx, id), .success = {202}}, kDeleteArchive);
}

}  // namespace plyx::platform
