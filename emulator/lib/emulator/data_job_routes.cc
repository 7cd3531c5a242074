/*
 * Registers platform routes that list, read, cancel, retry and delete a project's data jobs, all
 * backed by one shared ProjectItems over the state member "data_jobs". The list route goes through
 * withProject, which hands over the whole list and a project id. The item routes go through
 * withItem, which also hands over an iterator to the addressed job. Cancel, retry and delete share
 * one handler built by changeDataJob, which edits or erases that entry in place.
 */
#include "emulator/data_job_routes.h"

#include <memory>

#include "emulator/project_items.h"
#include "emulator/replies.h"

namespace emulator {
namespace {

using nlohmann::json;

void listDataJobs(ProjectItems& jobs, const Call& call, httplib::Response& response) {
  jobs.withProject(call, response, [&](json& all, const std::string& projectId) {
    json matching = json::array();
    for (const auto& job : ProjectItems::ofProject(all, projectId)) {
      bool wanted = true;
      // Each filter given as a query parameter must equal the job's member exactly. A job lacking
      // the member compares as "", so with ?status=RUNNING, jobs without a status are skipped.
      for (const char* key : {"creator", "name", "status", "type"}) {
        if (call.request.has_param(key) &&
            job.value(key, "") != call.request.get_param_value(key)) {
          wanted = false;
        }
      }
      if (wanted) matching.push_back(job);
    }
    // "count" is the number of matching jobs before paging, so it can exceed the length of the
    // page returned.
    const json page = ProjectItems::page(matching, call.request);
    replyJson(response, 200, json{{"count", matching.size()}, {"data_jobs", page}});
  });
}

/// A change of one job answered with 202: its new status, or its removal when `status` is
/// empty.
RouteHandler changeDataJob(const std::shared_ptr<ProjectItems>& jobs, std::string status) {
  return [jobs, status](const Call& call, httplib::Response& response) {
    jobs->withItem(call, response, [&](json& all, json::iterator it) {
      // An empty status means delete: the job leaves the list entirely. Otherwise only its
      // "status" member changes and the rest of the job is kept.
      if (status.empty()) {
        all.erase(it);
      } else {
        (*it)["status"] = status;
      }
      replyJson(response, 202, json::object());
    });
  };
}

}  // namespace

void registerDataJobRoutes(Router& router, Backend& backend) {
  auto jobs = std::make_shared<ProjectItems>(backend, "data_jobs", "dj-", "data job");
  const std::string collection = platformRoute("/kestrune-projects/([^/]+)/data-jobs");
  const std::string item = collection + "/([^/]+)";
  router.add("GET", collection, Access::Platform,
             [jobs](const Call& call, httplib::Response& response) {
               listDataJobs(*jobs, call, response);
             });
  router.add("GET", item, Access::Platform, [jobs](const Call& call, httplib::Response& response) {
    jobs->withItem(call, response, [&](json&, json::iterator it) {
      replyJson(response, 200, ProjectItems::shown(*it));
    });
  });
  router.add("GET", item + "/checkpoints", Access::Platform,
             [jobs](const Call& call, httplib::Response& response) {
               jobs->withItem(call, response, [&](json&, json::iterator it) {
                 // A job without "emulator_checkpoints" answers an empty list with count 0 rather
                 // than an error.
                 const json logs = it->value("emulator_checkpoints", json::array());
                 replyJson(response, 200, json{{"count", logs.size()}, {"logs", logs}});
               });
             });
  router.add("GET", item + "/logs", Access::Platform,
             [jobs](const Call& call, httplib::Response& response) {
               jobs->withItem(call, response, [&](json&, json::iterator it) {
                 response.status = 200;
                 // The log goes out as raw bytes, and as an empty body when the job has no
                 // "emulator_log".
                 response.set_content(it->value("emulator_log", ""), "application/octet-stream");
               });
             });
  // The status is set unconditionally, so cancelling a finished job or retrying a running one
  // still answers 202.
  router.add("POST", item + "/cancel", Access::Platform, changeDataJob(jobs, "CANCELED"));
  router.add("POST", item + "/retry", Access::Platform, changeDataJob(jobs, "RUNNING"));
  router.add("DELETE", item, Access::Platform, changeDataJob(jobs, ""));
}

}  // namespace emulator
