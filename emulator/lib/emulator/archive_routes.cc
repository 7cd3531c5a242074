/*
 * Keeps archives in one ProjectItems list shared by four routes that create, list, read the paths
 * of and delete them. Creation stores a finished-looking record at once (fixed region, zero size,
 * equal start and end times) and answers 202 with a job id built from the archive id. Handlers run
 * inside withProject or withItem, which pass the list to them.
 */
#include "emulator/archive_routes.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

void createArchive(ProjectItems& archives, const Call& call, httplib::Response& response) {
  archives.withProject(call, response, [&](json& all, const std::string& projectId) {
    auto body = objectBody(call, response);
    if (!body) return;
    const auto paths = body->find("sub_paths");
    // The name must be non-empty text and sub_paths a non-empty array; the paths are stored as
    // given under "paths".
    if (textMember(*body, "name").empty() || paths == body->end() || !paths->is_array() ||
        paths->empty()) {
      replyPlatformError(response, 400, "KS.0400", "an archive needs a name and paths");
      return;
    }
    const std::string id = archives.newId(all);
    const std::string now = formatRfc3339Utc(std::chrono::system_clock::now());
    all.push_back({{"id", id},
                   {"name", (*body)["name"]},
                   {"type", body->value("delete_archived_data", false) ? "ARCHIVE" : "BACKUP"},
                   {"region", "test-region-1"},
                   {"paths", *paths},
                   {"start_time", now},
                   {"end_time", now},
                   {"archive_days", 30},
                   {"size", 0},
                   {"description", body->value("description", "")},
                   {"operator_name", call.session->userName},
                   {"storage_type", body->value("storage_type", "STANDARD")},
                   {"project_id", projectId}});
    // The job id is the archive id with "job-" in front, while the archive itself is already
    // stored.
    replyJson(response, 202,
              json{{"id", "job-" + id}, {"name", (*body)["name"]}, {"status", "RUNNING"}});
  });
}

void listArchives(ProjectItems& archives, const Call& call, httplib::Response& response) {
  archives.withProject(call, response, [&](json& all, const std::string& projectId) {
    json listed = ProjectItems::ofProject(all, projectId);
    const std::string key =
        call.request.has_param("sort_key") ? call.request.get_param_value("sort_key") : "end_time";
    // Any sort_dir other than "asc", including none, sorts descending, so by default the latest
    // end_time comes first.
    const bool ascending = call.request.get_param_value("sort_dir") == "asc";
    std::stable_sort(listed.begin(), listed.end(), [&](const json& a, const json& b) {
      // Items lacking the key compare as JSON null, which nlohmann orders below numbers and
      // strings: first when ascending, last when descending. stable_sort keeps store order among
      // equal keys.
      const json& x = a.contains(key) ? a[key] : json();
      const json& y = b.contains(key) ? b[key] : json();
      return ascending ? x < y : y < x;
    });
    const json page = ProjectItems::page(listed, call.request);
    // count is every archive of the project, not only the page.
    replyJson(response, 200, json{{"count", listed.size()}, {"backups", page}});
  });
}

}  // namespace

void registerArchiveRoutes(Router& router, Backend& backend) {
  auto archives = std::make_shared<ProjectItems>(backend, "backups", "bk-", "archive");
  const std::string collection = platformRoute("/kestrune-projects/([^/]+)/backups");
  router.add("POST", collection, Access::Platform,
             [archives](const Call& call, httplib::Response& response) {
               createArchive(*archives, call, response);
             });
  router.add("GET", collection, Access::Platform,
             [archives](const Call& call, httplib::Response& response) {
               listArchives(*archives, call, response);
             });
  router.add("GET", collection + "/([^/]+)/paths", Access::Platform,
             [archives](const Call& call, httplib::Response& response) {
               archives->withItem(call, response, [&](json&, json::iterator it) {
                 const json paths = it->value("paths", json::array());
                 replyJson(response, 200, json{{"count", paths.size()}, {"paths", paths}});
               });
             });
  router.add("DELETE", collection + "/([^/]+)", Access::Platform,
             [archives](const Call& call, httplib::Response& response) {
               archives->withItem(call, response, [&](json& all, json::iterator it) {
                 // erase invalidates the iterator, so nothing may use it after this line.
                 all.erase(it);
                 replyJson(response, 202, json::object());
               });
             });
}

}  // namespace emulator
