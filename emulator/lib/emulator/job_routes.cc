/*
 * Serves a project's jobs from a JSON array shared with the task routes. createJob builds a full
 * job detail plus the emulator-only members "project_id", "user_name" and "runtime". When the
 * seeded workflow carries a scenario, createJob also starts that scenario. Detail reads first step
 * an optional status schedule and then replay the scenario, so the status moves on with each read
 * or with time. Listing replays every job, filters, and pages newest first. withJob does the
 * shared project and job lookup, and publicJob strips the emulator-only members from answers.
 */
#include "emulator/job_routes.h"

#include <algorithm>
#include <chrono>

#include "emulator/job_scenario.h"
#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// What a route answers about a job: the detail without the emulator's own members.
json publicJob(const json& job) {
  // Works on a copy, so the stored job keeps the members that the scenario and task routes rely
  // on.
  json shown = job;
  shown.erase("project_id");
  shown.erase("runtime");
  shown.erase("user_name");
  return shown;
}

// A seeded job may carry a schedule in its runtime, "status_schedule": the statuses its next
// detail reads report, one per read, the last one for good. Tests move a job through its
// statuses this way without waiting.
void advanceStatus(json& job) {
  // For example, the schedule ["Queued","Running","Succeeded"] gives Queued, Running, Succeeded,
  // Succeeded and so on, because the last entry is never removed.
  const auto runtime = job.find("runtime");
  if (runtime == job.end() || !runtime->is_object()) return;
  const auto schedule = runtime->find("status_schedule");
  if (schedule == runtime->end() || !schedule->is_array() || schedule->empty()) return;
  job["status"] = schedule->front();
  if (schedule->size() > 1) schedule->erase(schedule->begin());
}

/// Runs `use` on the job of the call's project and id, or answers 404.
template <class Use>
void withJob(Backend& backend, SeededValue& jobs, const Call& call, httplib::Response& response,
             Use&& use) {
  // These are the route's captures: 1 is the project id and 2 is the job id.
  const std::string& projectId = call.params.at(1);
  const std::string& jobId = call.params.at(2);
  if (!projectOrReply(backend, projectId, response)) return;
  jobs.with([&](json& all) {
    for (auto it = all.begin(); it != all.end(); ++it) {
      if (it->value("project_id", "") == projectId && it->value("id", "") == jobId) {
        // use receives the whole array and the iterator so it can erase the job. The loop returns
        // right after, since the iterator may no longer be valid.
        use(all, it);
        return;
      }
    }
    replyPlatformError(response, 404, "KS.0404", "job " + jobId + " does not exist");
  });
}

json textList(const json& body, const char* key) {
  const auto it = body.find(key);
  // A missing or non-array member reads as an empty list.
  return it != body.end() && it->is_array() ? *it : json::array();
}

/// The workflow a job runs, as the state document seeds it; null when unknown.
json knownWorkflow(SeededValue& workflows, const std::string& id) {
  // The workflow is returned as a copy. A store that is not an array, a non-object entry and an
  // unmatched id all give null.
  return workflows.with([&](const json& all) -> json {
    if (!all.is_array()) return nullptr;
    for (const auto& workflow : all) {
      if (workflow.is_object() && workflow.value("id", "") == id) return workflow;
    }
    return nullptr;
  });
}

// A new job starts running at once: every task runs, and has one log line.
void createJob(Backend& backend, SeededValue& jobs, SeededValue& workflows, const Call& call,
               httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  if (!projectOrReply(backend, projectId, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  const std::string name = textMember(*body, "name");
  const std::string toolId = textMember(*body, "tool_id");
  // tool_type must be exactly "workflow"; anything else, like an empty name or tool id, answers
  // 400.
  if (name.empty() || toolId.empty() || textMember(*body, "tool_type") != "workflow") {
    replyPlatformError(response, 400, "KS.0400", "a job needs a name and a workflow");
    return;
  }
  const std::string now = formatRfc3339Utc(std::chrono::system_clock::now());
  // An unknown workflow still gives a job, with an empty tool name and version and no scenario.
  const json workflow = knownWorkflow(workflows, toolId);
  json job = {{"name", name},
              {"description", textMember(*body, "description")},
              {"priority", body->value("priority", 0)},
              {"labels", body->value("labels", json())},
              {"timeout", body->value("timeout", 0)},
              {"output_dir", textMember(*body, "output_dir")},
              {"status", "Running"},
              {"create_time", now},
              {"finish_time", ""},
              {"tool_info",
               {{"tool_id", toolId},
                {"tool_name", workflow.is_object() ? workflow.value("name", "") : ""},
                {"tool_version", workflow.is_object() ? workflow.value("version", "") : ""},
                {"tool_type", "workflow"}}},
              {"tasks", json::array()},
              {"task_runtime_info", json::array()},
              {"dag", json::object()},
              {"io_acc_info", json::object()},
              {"node_labels", body->value("node_labels", json())},
              {"project_id", projectId},
              {"user_name", call.session->userName},
              {"runtime", {{"logs", json::object()}}}};
  // Only a non-empty io_acc_id fills io_acc_info, with a fixed type; otherwise io_acc_info stays
  // an empty object.
  if (const std::string acc = textMember(*body, "io_acc_id"); !acc.empty()) {
    job["io_acc_info"] = {{"id", acc}, {"type", "ZAV"}};
  }
  // Non-object tasks are skipped. Each remaining task gets one running sub-task named "<task>-0"
  // and one log line. Two tasks with the same name share one log entry, and the later one
  // overwrites it.
  for (const auto& task : textList(*body, "tasks")) {
    if (!task.is_object()) continue;
    const std::string taskName = textMember(task, "task_name");
    json shown = task;
    shown["display_name"] = taskName;
    job["tasks"].push_back(shown);
    job["task_runtime_info"].push_back(
        {{"task_name", taskName},
         {"create_time", now},
         {"finish_time", ""},
         {"status", "RUNNING"},
         {"actual_running_time", 0},
         {"sub_tasks", json::array({{{"sub_task_name", taskName + "-0"},
                                     {"create_time", now},
                                     {"finish_time", ""},
                                     {"actual_running_time", 0},
                                     {"status", "RUNNING"},
                                     {"log_storage_link", ""}}})}});
    job["runtime"]["logs"][taskName] = {
        {"logs",
         json::array({{{"collect_time", now}, {"content", "task " + taskName + " started"}}})}};
  }
  // When the workflow has a scenario, this replays it at once. That replaces status, finish_time,
  // task_runtime_info and dag, and writes logs for the scenario's tasks.
  startScenario(job, workflow);
  // Labels are compared as JSON values. For example, bound ["gpu"] and requested ["gpu","fpga"]
  // report ["fpga"].
  const json bound = backend.state.seed().value("compute_node_labels", json::array());
  json unbound = json::array();
  for (const auto& label : job["node_labels"].is_array() ? job["node_labels"] : json::array()) {
    if (std::find(bound.begin(), bound.end(), label) == bound.end()) unbound.push_back(label);
  }
  jobs.with([&](json& all) {
    // The id is picked inside with, so unusedId sees the list as it is when the job is added.
    job["id"] = unusedId(all, "job-");
    all.push_back(job);
  });
  json jobInfo =
      unbound.empty() ? json(nullptr) : json{{"job_name", name}, {"job_node_labels", unbound}};
  replyJson(response, 201,
            {{"id", job["id"]}, {"app_infos", json::array()}, {"job_info", jobInfo}});
}

/// Milliseconds of a platform time text; nothing when it is not one.
std::optional<long long> millisOf(const std::string& text) {
  std::tm fields{};
  // Only the exact 20-character form "YYYY-MM-DDTHH:MM:SSZ" is accepted. An empty finish_time
  // therefore gives nothing.
  if (text.size() != 20 || strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields) == nullptr) {
    return std::nullopt;
  }
  // timegm reads the fields as UTC. For example, "1970-01-01T00:01:00Z" gives 60000.
  return static_cast<long long>(timegm(&fields)) * 1000;
}

std::optional<long long> numberParam(const httplib::Request& request, const char* key) {
  if (!request.has_param(key)) return std::nullopt;
  try {
    // stoll takes leading digits, so "12abc" gives 12. Text with no number, or a number out of
    // range, throws and gives nothing.
    return std::stoll(request.get_param_value(key));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool listed(const json& job, const httplib::Request& request) {
  auto given = [&](const char* key) {
    return request.has_param(key) ? std::optional(request.get_param_value(key)) : std::nullopt;
  };
  // The job name matches as a substring; the status, tool and user filters below must match
  // exactly.
  if (auto name = given("job_name");
      name && job.value("name", "").find(*name) == std::string::npos) {
    return false;
  }
  if (auto status = given("status"); status && job.value("status", "") != *status) return false;
  if (auto tool = given("tool_name");
      tool && job.value("tool_info", json::object()).value("tool_name", "") != *tool) {
    return false;
  }
  if (auto user = given("user_name"); user && job.value("user_name", "") != *user) return false;
  // The value is split at commas, and the job passes when any part is one of its labels. Because
  // the loop runs while start <= size, "a," yields "a" and "".
  if (auto labels = given("labels")) {
    const json own = job.value("labels", json::array());
    bool any = false;
    std::size_t start = 0;
    while (start <= labels->size()) {
      const std::size_t end = std::min(labels->find(',', start), labels->size());
      const std::string label = labels->substr(start, end - start);
      any = any || (own.is_array() && std::find(own.begin(), own.end(), label) != own.end());
      start = end + 1;
    }
    if (!any) return false;
  }
  // The from bounds are inclusive lower limits and the others inclusive upper limits, all in epoch
  // milliseconds. For example, start_time=60000 drops a job created at 59000 ms.
  const struct {
    const char* key;
    const char* time;
    bool from;
  } ranges[] = {{"start_time", "create_time", true},
                {"end_time", "create_time", false},
                {"finish_start_time", "finish_time", true},
                {"finish_end_time", "finish_time", false}};
  for (const auto& range : ranges) {
    const auto bound = numberParam(request, range.key);
    if (!bound) continue;
    const auto at = millisOf(job.value(range.time, ""));
    // A job whose time is empty or unparsable fails any bound placed on that time.
    if (!at || (range.from ? *at < *bound : *at > *bound)) return false;
  }
  return true;
}

json jobListEntry(const json& job) {
  // io_acc_info is flattened to its id, and a non-object gives "".
  const json acc = job.value("io_acc_info", json::object());
  return {{"id", job.value("id", "")},
          {"name", job.value("name", "")},
          {"description", job.value("description", "")},
          {"priority", job.value("priority", 0)},
          {"timeout", job.value("timeout", 0)},
          {"output_dir", job.value("output_dir", "")},
          {"status", job.value("status", "")},
          {"create_time", job.value("create_time", "")},
          {"finish_time", job.value("finish_time", "")},
          {"user_name", job.value("user_name", "")},
          {"io_acc_id", acc.is_object() ? acc.value("id", "") : ""},
          {"tool_info", job.value("tool_info", json::object())},
          {"labels", job.value("labels", json::array())}};
}

// Newest first, as the platform lists them; "count" is the number of all matches.
void listJobs(Backend& backend, SeededValue& jobs, const Call& call, httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  if (!projectOrReply(backend, projectId, response)) return;
  // Limit defaults to 10 and offset to 0. Negative values are clamped to 0 below, so a limit of 0
  // or less gives an empty page.
  const long long limit = numberParam(call.request, "limit").value_or(10);
  const long long offset = numberParam(call.request, "offset").value_or(0);
  const double scale = timeScale(backend.state);
  jobs.with([&](json& all) {
    // Every job is replayed, in all projects, before filtering, so status and time filters see
    // current values.
    for (auto& job : all) playScenarioNow(job, scale);
    json matches = json::array();
    // New jobs are appended, so reading backwards gives newest first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->value("project_id", "") == projectId && listed(*it, call.request)) {
        matches.push_back(jobListEntry(*it));
      }
    }
    json page = json::array();
    // The page runs over indices offset up to offset plus limit. For example, offset 10 and limit
    // 10 with 25 matches gives indices 10 to 19.
    for (long long i = std::max(0LL, offset); i < static_cast<long long>(matches.size()) &&
                                              i < std::max(0LL, offset) + std::max(0LL, limit);
         ++i) {
      page.push_back(matches[static_cast<std::size_t>(i)]);
    }
    // "count" is the number of all matches, not the page size.
    replyJson(response, 200, {{"jobs", page}, {"count", matches.size()}});
  });
}

}  // namespace

// The store is read from the state member "jobs" and starts as an empty array when the state has
// none.
std::shared_ptr<SeededValue> makeJobStore(const Backend& backend) {
  return std::make_shared<SeededValue>(backend.state, "jobs", json::array());
}

void registerJobRoutes(Router& router, Backend& backend, std::shared_ptr<SeededValue> jobs,
                       std::shared_ptr<SeededValue> workflows) {
  // The collection pattern's capture is params.at(1), the project id; one adds the job id as
  // params.at(2).
  const std::string collection = platformRoute("/kestrune-projects/([^/]+)/jobs");
  const std::string one = collection + "/([^/]+)";
  router.add("POST", collection, Access::Platform,
             [&backend, jobs, workflows](const Call& call, httplib::Response& response) {
               createJob(backend, *jobs, *workflows, call, response);
             });
  router.add("GET", collection, Access::Platform,
             [&backend, jobs](const Call& call, httplib::Response& response) {
               listJobs(backend, *jobs, call, response);
             });
  router.add("GET", one, Access::Platform,
             [&backend, jobs](const Call& call, httplib::Response& response) {
               withJob(backend, *jobs, call, response, [&](json&, json::iterator job) {
                 // The schedule step runs first, and a scenario replay then overrides the status
                 // when the job has a scenario.
                 advanceStatus(*job);
                 playScenarioNow(*job, timeScale(backend.state));
                 replyJson(response, 200, publicJob(*job));
               });
             });
  router.add("DELETE", one, Access::Platform,
             [&backend, jobs](const Call& call, httplib::Response& response) {
               withJob(backend, *jobs, call, response, [&](json& all, json::iterator job) {
                 all.erase(job);
                 replyJson(response, 200, json::object());
               });
             });
  router.add("POST", one + "/terminate", Access::Platform,
             [&backend, jobs](const Call& call, httplib::Response& response) {
               auto body = objectBody(call, response);
               if (!body) return;
               // When present, force must be a boolean; when absent, it reads as false, giving
               // "Cancelling".
               if (!memberHasType(*body, "force", "a boolean", &json::is_boolean, response)) return;
               const bool force = body->value("force", false);
               withJob(backend, *jobs, call, response, [&](json&, json::iterator job) {
                 (*job)["status"] = force ? "Cancelled" : "Cancelling";
                 // A cancelled run stops where it stands.
                 if (auto runtime = job->find("runtime");
                     runtime != job->end() && runtime->is_object()) {
                   // Without the scenario, later reads no longer replay it, so the cancel status
                   // is not overwritten.
                   runtime->erase("scenario");
                 }
                 replyJson(response, 200, json::object());
               });
             });
  router.add("POST", one + "/retry", Access::Platform,
             [&backend, jobs](const Call& call, httplib::Response& response) {
               // The scenario is not restarted. A job that still has one gets its status
               // recomputed by the next read or listing.
               withJob(backend, *jobs, call, response, [&](json&, json::iterator job) {
                 (*job)["status"] = "Running";
                 (*job)["finish_time"] = "";
                 replyJson(response, 202, json::object());
               });
             });
}

}  // namespace emulator
