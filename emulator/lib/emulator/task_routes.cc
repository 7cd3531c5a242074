/*
 * Answers a job's task queries from the emulator-only "runtime" object stored on each job in the
 * shared jobs list, and serves dumped log text on an open route. Most routes go through
 * withRuntime: it checks the project, finds the job under the list's lock, plays the job scenario,
 * and hands a copy of the runtime to a small reply function. The job-logs route first runs
 * advanceLog, which moves a task's next snapshot into its visible log. Repeated reads can thus
 * show a log growing or starting over. Missing groups and entries read as empty lists rather than
 * errors.
 */
#include "emulator/task_routes.h"

#include "emulator/job_scenario.h"
#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using nlohmann::json;

/// The job's "runtime" member (an object) for the call's project and job, or nothing after
/// answering 404.
std::optional<json> runtimeOf(Backend& backend, SeededValue& jobs, const Call& call,
                              httplib::Response& response) {
  // Captures 1 and 2 of the platform route are the project and job ids.
  const std::string& projectId = call.params.at(1);
  const std::string& jobId = call.params.at(2);
  // projectOrReply answers the 404 itself for an unknown project, so the job search only runs for
  // known projects.
  if (!projectOrReply(backend, projectId, response)) return std::nullopt;
  const double scale = timeScale(backend.state);
  return jobs.with([&](json& all) -> std::optional<json> {
    for (auto& job : all) {
      if (job.value("project_id", "") == projectId && job.value("id", "") == jobId) {
        // The scenario is played on the stored job, under the list's lock, before the runtime is
        // copied. The reply therefore reflects whatever the scenario just changed.
        playScenarioNow(job, scale);
        const json runtime = job.value("runtime", json::object());
        // A runtime that is not an object reads as empty, so the reply functions can call value()
        // on it without type errors.
        return runtime.is_object() ? runtime : json::object();
      }
    }
    // Written inside with() because only here is it known that no job matched. The caller gets
    // nullopt and sends nothing further.
    replyPlatformError(response, 404, "KS.0404", "job " + jobId + " does not exist");
    return std::nullopt;
  });
}

/// `runtime[group][key]` as a list, empty when absent.
json listIn(const json& runtime, const char* group, const std::string& key) {
  // Works on a copy, so a non-object group or a non-array entry falls back to an empty list
  // instead of throwing.
  const json entries = runtime.value(group, json::object());
  if (!entries.is_object()) return json::array();
  const auto it = entries.find(key);
  return it != entries.end() && it->is_array() ? *it : json::array();
}

void replyList(httplib::Response& response, const char* key, const json& list) {
  replyJson(response, 200, {{"count", list.size()}, {key, list}});
}

using RuntimeReply = std::function<void(const json& runtime, const Call&, httplib::Response&)>;

RouteHandler withRuntime(Backend& backend, std::shared_ptr<SeededValue> jobs, RuntimeReply reply) {
  // The backend is captured by reference and must outlive the router. The jobs list is shared, so
  // it lives as long as any route holding it.
  return [&backend, jobs, reply](const Call& call, httplib::Response& response) {
    if (auto runtime = runtimeOf(backend, *jobs, call, response)) reply(*runtime, call, response);
  };
}

// A task's log may carry "snapshots" in the state document: what its next reads show, one per
// read, the last one for good. A snapshot shorter than the one before is a log that started
// over.
void advanceLog(SeededValue& jobs, const Call& call) {
  const std::string task = call.request.get_param_value("task_name");
  jobs.with([&](json& all) {
    for (auto& job : all) {
      // Matches jobs the same way runtimeOf does: both the project id and the job id must agree.
      if (job.value("project_id", "") != call.params.at(1) ||
          job.value("id", "") != call.params.at(2)) {
        continue;
      }
      // Each contains() check comes before the non-const operator[] that follows it. Without the
      // checks, that operator would insert null "runtime", "logs" or task members into the stored
      // job.
      auto* entry = job.contains("runtime") && job["runtime"].is_object() &&
                            job["runtime"].contains("logs") && job["runtime"]["logs"].is_object() &&
                            job["runtime"]["logs"].contains(task)
                        ? &job["runtime"]["logs"][task]
                        : nullptr;
      if (entry == nullptr || !entry->is_object()) return;
      const auto snapshots = entry->find("snapshots");
      // Without snapshots, the task's "logs" stay as seeded and every read shows the same lines.
      if (snapshots == entry->end() || !snapshots->is_array() || snapshots->empty()) return;
      (*entry)["logs"] = snapshots->front();
      // The last snapshot is never erased, so it remains the answer for good. For example,
      // snapshots [A, B, C] show A, then B, then C on every later read.
      if (snapshots->size() > 1) snapshots->erase(snapshots->begin());
      return;
    }
  });
}

void replyTaskLog(const json& runtime, const Call& call, httplib::Response& response) {
  const std::string task = call.request.get_param_value("task_name");
  const json logs = runtime.value("logs", json::object());
  // An unknown task reads as an empty entry: no link and zero lines, not an error.
  const json entry = logs.is_object() && logs.contains(task) ? logs[task] : json::object();
  // "gone" is checked first, so it wins over "dumped" and over any seeded lines.
  if (entry.value("gone", false)) {
    replyPlatformError(response, 404, "APIGW.0201", "the log of task " + task + " is gone");
    return;
  }
  std::string link = entry.value("log_storage_link", "");
  if (entry.contains("dumped")) {
    // The link points back at this emulator through the request's Host header and the job id in
    // capture 2, matching the /dumped-logs route registered below. It replaces any seeded link.
    link = "https://" + call.request.get_header_value("Host") + "/dumped-logs/" +
           call.params.at(2) + "/" + task;
  }
  const json lines = entry.value("logs", json::array());
  replyJson(response, 200, {{"count", lines.size()}, {"log_storage_link", link}, {"logs", lines}});
}

// The storage the platform dumps old logs to: no token, plain text.
void serveDumpedLog(SeededValue& jobs, const Call& call, httplib::Response& response) {
  const std::string& jobId = call.params.at(0);
  const std::string& task = call.params.at(1);
  // The job is matched by id alone, across every project, because the link carries no project. The
  // first job whose task has text under "dumped" wins.
  const auto content = jobs.with([&](json& all) -> std::optional<std::string> {
    for (const auto& job : all) {
      if (job.value("id", "") != jobId) continue;
      const json logs = job.value("runtime", json::object()).value("logs", json::object());
      if (logs.is_object() && logs.contains(task) && logs[task].contains("dumped") &&
          logs[task]["dumped"].is_string()) {
        return logs[task]["dumped"].get<std::string>();
      }
    }
    return std::nullopt;
  });
  // The reply is plain text rather than a platform error body, matching the plain-text content
  // this route serves.
  if (!content) {
    response.status = 404;
    response.set_content("no such log\n", "text/plain");
    return;
  }
  response.status = 200;
  response.set_content(*content, "text/plain");
}

}  // namespace

void registerTaskRoutes(Router& router, Backend& backend, std::shared_ptr<SeededValue> jobs) {
  const std::string job = platformRoute("/kestrune-projects/([^/]+)/jobs/([^/]+)");
  const std::string task = job + "/tasks/([^/]+)";
  const std::string instance = task + "/instances/([^/]+)";
  // advanceLog runs before the reply, so this very read already shows the next snapshot.
  router.add("GET", job + "/logs", Access::Platform,
             [jobs, reply = withRuntime(backend, jobs, replyTaskLog)](const Call& call,
                                                                      httplib::Response& response) {
               advanceLog(*jobs, call);
               reply(call, response);
             });
  router.add("GET", job + "/events", Access::Platform,
             withRuntime(backend, jobs, [](const json& runtime, const Call&, httplib::Response& r) {
               const json events = runtime.value("events", json::array());
               // A non-array "events" value reads as an empty list.
               replyList(r, "events", events.is_array() ? events : json::array());
             }));
  router.add(
      "GET", task + "/events", Access::Platform,
      withRuntime(backend, jobs, [](const json& runtime, const Call& call, httplib::Response& r) {
        // Capture 3 is the task name, which keys both "task_events" and "instances".
        replyList(r, "events", listIn(runtime, "task_events", call.params.at(3)));
      }));
  router.add(
      "GET", task + "/instances", Access::Platform,
      withRuntime(backend, jobs, [](const json& runtime, const Call& call, httplib::Response& r) {
        replyList(r, "instances", listIn(runtime, "instances", call.params.at(3)));
      }));
  router.add(
      "GET", instance + "/events", Access::Platform,
      withRuntime(backend, jobs, [](const json& runtime, const Call& call, httplib::Response& r) {
        // Capture 4 is the instance name, which keys both "instance_events" and "pods".
        replyList(r, "events", listIn(runtime, "instance_events", call.params.at(4)));
      }));
  router.add(
      "GET", instance + "/pod", Access::Platform,
      withRuntime(backend, jobs, [](const json& runtime, const Call& call, httplib::Response& r) {
        const json pods = runtime.value("pods", json::object());
        const std::string& name = call.params.at(4);
        if (!pods.is_object() || !pods.contains(name)) {
          replyPlatformError(r, 404, "KS.0404", "instance " + name + " does not exist");
          return;
        }
        // The pod description is sent as JSON text in the "metadata" string, not as a nested
        // object.
        replyJson(r, 200, {{"metadata", plyx::util::dumpJson(pods[name])}});
      }));
  // Access::Open lets the generated link be followed without a platform token.
  router.add("GET", "/dumped-logs/([^/]+)/([^/]+)", Access::Open,
             [jobs](const Call& call, httplib::Response& response) {
               serveDumpedLog(*jobs, call, response);
             });
}

}  // namespace emulator
