/*
 * Plays a workflow's scripted scenario into a job's detail at any moment, so tests see tasks
 * start, log, finish or fail over time. Each scenario task may give a name, a duration, the tasks
 * it comes "after", a "fail" member, "log" lines and a number of "instances". schedule places
 * tasks on a scenario clock measured in seconds from the job's start. viewTask renders each task
 * at one moment, and playScenario writes the results into status, finish_time, task_runtime_info,
 * dag and the runtime logs and events. playScenarioNow stores the start time in the job the first
 * time it runs, so later calls measure from that same instant. The scale is scenario seconds per
 * wall second.
 */
#include "emulator/job_scenario.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// One task's place on the scenario's clock, in seconds from the job's start.
struct Slot {
  double start = 0;
  double end = 0;
  bool fails = false;
};

const json& scenarioOf(const json& job) {
  // Absence is answered with a static null, so callers can hold the returned reference without
  // owning a value.
  static const json none;
  const auto runtime = job.find("runtime");
  if (runtime == job.end() || !runtime->is_object()) return none;
  const auto scenario = runtime->find("scenario");
  return scenario != runtime->end() && scenario->is_object() ? *scenario : none;
}

std::vector<std::string> predecessorsOf(const json& task) {
  std::vector<std::string> names;
  // Non-string entries in "after" are ignored.
  for (const auto& name : task.value("after", json::array())) {
    if (name.is_string()) names.push_back(name.get<std::string>());
  }
  return names;
}

// Tasks are placed once all they come after are placed; a pass that places none ends the
// search, leaving the blocked ones (failed, unknown or cyclic predecessors) without a slot.
std::map<std::string, Slot> schedule(const json& tasks) {
  // For example, A lasting 60 s and B after A lasting 30 s give A [0,60] and B [60,90]. A task
  // after a failing one is blocked and gets no slot. With duplicate names, the first placed one
  // wins.
  std::map<std::string, Slot> slots;
  std::map<std::string, bool> blocked;
  for (bool placed = true; placed;) {
    placed = false;
    for (const auto& task : tasks) {
      const std::string name = task.value("name", "");
      if (slots.count(name) != 0 || blocked.count(name) != 0) continue;
      double ready = 0;
      bool waiting = false;
      for (const auto& before : predecessorsOf(task)) {
        const auto slot = slots.find(before);
        if (slot == slots.end()) {
          waiting = true;
        } else if (slot->second.fails) {
          blocked[name] = true;
          // Blocking counts as progress, so another pass runs to see what that settles.
          placed = true;
          waiting = true;
          break;
        } else {
          ready = std::max(ready, slot->second.end);
        }
      }
      if (waiting) continue;
      // The duration defaults to 60 and is clamped to at least 0. The mere presence of "fail"
      // makes the task fail.
      slots[name] = {ready, ready + std::max(0.0, task.value("duration", 60.0)),
                     task.contains("fail")};
      placed = true;
    }
  }
  return slots;
}

struct Clock {
  ScenarioTime start;
  double scale;
  // Scenario seconds are divided by the scale. For example, with scale 60, scenario second 120
  // maps to 2 wall seconds after start.
  std::string at(double seconds) const {
    return formatRfc3339Utc(start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                        std::chrono::duration<double>(seconds / scale)));
  }
  long long wallSeconds(double seconds) const {
    // Rounds half up, so 1.5 wall seconds reads as 2.
    return static_cast<long long>(seconds / scale + 0.5);
  }
};

json event(const std::string& type, const std::string& reason, const std::string& message,
           const std::string& at) {
  return {{"type", type}, {"reason", reason},      {"message", message},
          {"count", 1},   {"first_timestamp", at}, {"last_timestamp", at}};
}

// The runtime entry, log and events of one task at scenario second `now`.
struct TaskView {
  json runtimeInfo;
  json logs = json::array();
  json events = json::array();
};

TaskView viewTask(const json& task, const std::optional<Slot>& slot, double now,
                  const Clock& clock) {
  const std::string name = task.value("name", "");
  // A task without a slot never starts and stays PENDING.
  const bool started = slot && now >= slot->start;
  const bool ended = started && now >= slot->end;
  const std::string status = !started      ? "PENDING"
                             : !ended      ? "RUNNING"
                             : slot->fails ? "FAILED"
                                           : "SUCCEEDED";
  const std::string created = started ? clock.at(slot->start) : "";
  const std::string finished = ended ? clock.at(slot->end) : "";
  // The running time stops growing at the slot's end and is reported in wall seconds.
  const long long running = started ? clock.wallSeconds(std::min(now, slot->end) - slot->start) : 0;
  TaskView view;
  json subTasks = json::array();
  // At least one sub-task is listed, even when "instances" is 0 or negative.
  for (int i = 0; i < std::max(1, task.value("instances", 1)); ++i) {
    subTasks.push_back({{"sub_task_name", name + "-" + std::to_string(i)},
                        {"create_time", created},
                        {"finish_time", finished},
                        {"actual_running_time", running},
                        {"status", status},
                        {"log_storage_link", ""}});
  }
  view.runtimeInfo = {
      {"task_name", name}, {"create_time", created},         {"finish_time", finished},
      {"status", status},  {"actual_running_time", running}, {"sub_tasks", subTasks}};
  if (!started) return view;
  view.events.push_back(event("Normal", "Started", "task " + name + " started", created));
  const json lines = task.value("log", json::array());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Line i appears at start + duration * i / n. For example, 3 lines over [0,60] appear at 0, 20
    // and 40. A zero-length slot shows all of its lines at its start.
    const double shown =
        slot->start + (slot->end - slot->start) * static_cast<double>(i) / lines.size();
    if (shown > now) break;
    view.logs.push_back({{"collect_time", clock.at(shown)}, {"content", lines[i]}});
  }
  if (ended && slot->fails) {
    // Reading "fail" is valid here, because slot->fails is set only when the task contains it.
    const json fail = task["fail"];
    view.events.push_back(event("Warning", fail.value("reason", "Failed"),
                                fail.value("message", "task " + name + " failed"), finished));
  }
  return view;
}

// The graph as the detail gives it: each task names the tasks that follow it.
json dagOf(const json& tasks) {
  json dag = json::object();
  for (const auto& task : tasks) {
    for (const auto& before : predecessorsOf(task)) {
      // For example, B after A gives {"A": {"B": ""}}.
      dag[before][task.value("name", "")] = "";
    }
  }
  return dag;
}

}  // namespace

void playScenario(json& job, ScenarioTime start, ScenarioTime now, double scale) {
  const json scenario = scenarioOf(job);
  if (!scenario.is_object()) return;
  const json tasks = scenario.value("tasks", json::array());
  if (!tasks.is_array()) return;
  const Clock clock{start, scale > 0 ? scale : 1.0};
  // Wall time elapsed since start, times the scale, gives the scenario second to render.
  const double seconds = std::chrono::duration<double>(now - start).count() * clock.scale;
  const auto slots = schedule(tasks);
  json runtimeInfo = json::array();
  json& runtime = job["runtime"];
  for (const auto& task : tasks) {
    const std::string name = task.value("name", "");
    const auto slot = slots.find(name);
    TaskView view = viewTask(task, slot == slots.end() ? std::nullopt : std::optional(slot->second),
                             seconds, clock);
    runtimeInfo.push_back(std::move(view.runtimeInfo));
    runtime["logs"][name] = {{"logs", std::move(view.logs)}};
    runtime["task_events"][name] = std::move(view.events);
  }
  // Only placed tasks count toward the end, so blocked ones never hold the job open. With no
  // placed task, end stays 0 and the job is over at once.
  double end = 0;
  bool failed = false;
  for (const auto& [name, slot] : slots) {
    end = std::max(end, slot.end);
    failed = failed || slot.fails;
  }
  const bool over = seconds >= end;
  // Even with a failing task, the job reads "Failed" only once every placed slot has ended.
  job["status"] = !over ? "Running" : failed ? "Failed" : "Succeeded";
  job["finish_time"] = over ? clock.at(end) : "";
  job["task_runtime_info"] = std::move(runtimeInfo);
  job["dag"] = dagOf(tasks);
}

void playScenarioNow(json& job, double scale) {
  if (!scenarioOf(job).is_object()) return;
  using std::chrono::milliseconds;
  const auto now = std::chrono::system_clock::now();
  json& runtime = job["runtime"];
  // The start is recorded once, in epoch milliseconds, so repeated reads replay against the same
  // origin.
  if (!runtime.contains("scenario_start_ms")) {
    runtime["scenario_start_ms"] =
        std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count();
  }
  const ScenarioTime start{milliseconds(runtime.value("scenario_start_ms", 0LL))};
  playScenario(job, start, now, scale);
}

double timeScale(const State& state) {
  // A non-number, or a value of 0 or less, falls back to 1.
  const json scale = state.seedMember("time_scale", 1.0);
  return scale.is_number() && scale.get<double>() > 0 ? scale.get<double>() : 1.0;
}

void startScenario(json& job, const json& workflow) {
  if (!workflow.is_object() || !workflow.contains("scenario")) return;
  // The scenario is copied into the job and played at scale 1 right away, at scenario second zero.
  job["runtime"]["scenario"] = workflow["scenario"];
  playScenarioNow(job, 1.0);
}

}  // namespace emulator
