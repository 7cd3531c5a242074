#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/job/job_records.h"

namespace plyx::platform {

/// How a timeline is drawn.
struct TimelineSettings {
  /// Columns of every line; fewer than 20 count as 20.
  int width = 80;
  /// The end of the axis while the job has not finished.
  std::chrono::sys_seconds now;
  /// Block characters; else plain ASCII.
  bool utf8 = true;
  /// Bars and the legend in the colour of their status (escape sequences).
  bool colour = false;
  /// A bar for each run (sub-task) of a task too, under the task's.
  bool instances = false;
};

/// A job's tasks drawn as lines of text: a header (name, status, from creation to the end or
/// now), the time axis labelled in local time, one row per task in jobTaskOrder (name, bar,
/// duration), and a legend of the statuses drawn. The axis runs from the job's creation to
/// its finish, or to `now` while it has none. A bar runs from the task's creation to its
/// finish, or to the axis's end while the finish is empty; a time that does not parse (or a
/// finish before the creation) shows "--" and no bar. No line is wider than the width.
std::vector<std::string> timelineLines(const JobDetail& job, const TimelineSettings& settings);

}  // namespace plyx::platform
