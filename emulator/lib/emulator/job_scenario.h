#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

#include "emulator/state.h"

namespace emulator {

/// A job that runs over time. Its emulator-only member "runtime" carries a "scenario":
///   {"tasks": [{"name": "align", "after": ["fetch"], "duration": 600, "instances": 2,
///               "log": ["line", ...], "fail": {"reason": "OOMKilled", "message": "..."}}]}
/// A task starts when every task it comes "after" has succeeded (at once when it names none),
/// runs "duration" seconds (default 60) with its "instances" sub-tasks (default 1), shows its
/// "log" lines spread evenly over that time, and then succeeds, or fails with the event of
/// "fail". A task after a failed one, an unknown one or one of a cycle never starts. The job
/// ends when its last started task does: "Failed" when one failed, else "Succeeded".
/// Durations are on the emulator's clock, which runs `scale` times as fast as the wall clock:
/// with 60 a ten-minute task is over in ten seconds, and every time shown is wall time.
using ScenarioTime = std::chrono::system_clock::time_point;

/// Rewrites the job's "status", "finish_time", "task_runtime_info", "dag" and, in its
/// "runtime", the tasks' "logs" and "task_events", as they stand at `now` for a scenario
/// started at `start`. Does nothing to a job without a scenario.
void playScenario(nlohmann::json& job, ScenarioTime start, ScenarioTime now, double scale);

/// The same at the wall clock's now, from the start kept in the job's "runtime" (set at the
/// first read when absent, as for a job seeded from the state document).
void playScenarioNow(nlohmann::json& job, double scale);

/// The state document's "time_scale": how many times as fast as the wall clock the
/// emulator's clock runs; 1 when absent or not a positive number.
double timeScale(const State& state);

/// Gives a job the scenario of the workflow it runs, starting now; nothing without one.
void startScenario(nlohmann::json& job, const nlohmann::json& workflow);

}  // namespace emulator
