// The timeline of a job's tasks drawn as text, the order of its tasks and the locale's
// character set it is drawn in.
#include "platform/job/job_timeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/job/job_task_order.h"
#include "scoped_time_zone.h"
#include "util/locale_charset.h"

namespace plyx::platform {
namespace {

using Graph = std::map<std::string, std::map<std::string, std::string>>;

// One run as the test writes it: times are text in the job's format, and an empty finish means the
// run has not ended.
struct TimelineRun {
  std::string name;
  std::string create;
  std::string finish;
  std::string status;
};

/// A job created at 07:08:09 UTC whose workflow lists `tasks` and whose runs are `runs`; a run
/// whose name starts with two blanks is a sub-task of the run before it.
JobDetail timelineJob(const std::vector<std::string>& tasks, const std::vector<TimelineRun>& runs,
                      const Graph& dag = {}) {
  JobDetail job;
  job.Name = "demo";
  job.Status = "Running";
  job.CreateTime = "2024-05-06T07:08:09Z";
  // Both lists are made present even when empty, so a job with no tasks or runs still has the
  // containers the timeline reads.
  job.Tasks.emplace();
  for (const auto& name : tasks) job.Tasks->push_back({.TaskName = name});
  job.TaskRuntimeInfos.emplace();
  for (const auto& run : runs) {
    // An indented run joins the sub-tasks of the last top-level run added, so a list must not
    // begin with one.
    if (run.name.starts_with("  ")) {
      auto& subs = job.TaskRuntimeInfos->back().SubTasks;
      if (!subs) subs.emplace();
      subs->push_back({.SubTaskName = run.name.substr(2),
                       .CreateTime = run.create,
                       .FinishTime = run.finish,
                       .Status = run.status});
      continue;
    }
    job.TaskRuntimeInfos->push_back({.TaskName = run.name,
                                     .CreateTime = run.create,
                                     .FinishTime = run.finish,
                                     .Status = run.status});
  }
  // An empty graph leaves Dag unset, which the order handles as having no graph.
  if (!dag.empty()) job.Dag = dag;
  return job;
}

// A time of day on the job's date in UTC, used as the timeline's now.
std::chrono::sys_seconds at(int hour, int minute, int second) {
  return std::chrono::sys_days{std::chrono::year{2024} / 5 / 6} + std::chrono::hours(hour) +
         std::chrono::minutes(minute) + std::chrono::seconds(second);
}

// align ran first (two runs, one failed), sort runs since; the workflow lists sort first and
// the graph puts align before it.
const std::vector<TimelineRun> kAlignThenSort = {
    {"align", "2024-05-06T07:08:10Z", "2024-05-06T07:30:00Z", "SUCCEEDED"},
    {"  align-0", "2024-05-06T07:08:10Z", "2024-05-06T07:20:00Z", "SUCCEEDED"},
    {"  align-1", "2024-05-06T07:15:00Z", "2024-05-06T07:30:00Z", "FAILED"},
    {"sort", "2024-05-06T07:30:01Z", "", "RUNNING"},
};
// align leads to sort through an edge named reads.
const Graph kAlignFeedsSort = {{"align", {{"sort", "reads"}}}};

TEST(JobTaskOrder, FollowsTheGraphOrElseTheWorkflow) {
  struct Case {
    const char* what;
    std::vector<std::string> tasks;
    Graph dag;
    std::vector<std::string> order;
  };
  // The graph puts each predecessor before its successors, and among tasks free at the same point
  // the workflow order decides, as with d before a in the third case. Edges naming tasks outside
  // the workflow are ignored, and a cycle or self-loop falls back to the workflow order entirely.
  const std::vector<Case> cases = {
      {"no graph", {"c", "a", "b"}, {}, {"c", "a", "b"}},
      {"a chain against the workflow",
       {"c", "b", "a"},
       {{"a", {{"b", "x"}}}, {"b", {{"c", "y"}}}},
       {"a", "b", "c"}},
      {"free tasks keep the workflow's order",
       {"d", "b", "a", "c"},
       {{"a", {{"b", "x"}}}},
       {"d", "a", "b", "c"}},
      {"a diamond",
       {"join", "left", "right", "root"},
       {{"root", {{"left", "x"}, {"right", "x"}}},
        {"left", {{"join", "x"}}},
        {"right", {{"join", "y"}}}},
       {"root", "left", "right", "join"}},
      {"an unknown successor", {"b", "a"}, {{"a", {{"b", "x"}, {"ghost", "y"}}}}, {"b", "a"}},
      {"an unknown predecessor", {"b", "a"}, {{"ghost", {{"a", "x"}}}}, {"b", "a"}},
      {"a cycle", {"c", "b", "a"}, {{"a", {{"b", "x"}}}, {"b", {{"a", "y"}}}}, {"c", "b", "a"}},
      {"a task before itself", {"b", "a"}, {{"a", {{"a", "x"}}}}, {"b", "a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jobTaskOrder(timelineJob(c.tasks, {}, c.dag)), c.order) << c.what;
  }
  // Tasks only the run state names come after the workflow's.
  EXPECT_EQ(jobTaskOrder(timelineJob({"b"}, {{"a", "", "", ""}, {"b", "", "", ""}})),
            (std::vector<std::string>{"b", "a"}));
}

TEST(LocaleIsUtf8, TakesTheFirstSetVariableAndItsCharacterSet) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  // The first non-empty variable of LC_ALL, LC_CTYPE and LANG decides, and only a character set of
  // UTF-8 or utf8, before any @ modifier, counts. A C found first stops the search even when a
  // later variable names UTF-8.
  const Case cases[] = {
      {"", "", "", false},
      {"", "", "C", false},
      {"", "", "POSIX", false},
      {"", "", "en_US", false},
      {"", "", "C.UTF-8", true},
      {"", "", "en_US.utf8", true},
      {"", "", "de_DE.UTF-8@euro", true},
      {"", "", "en_US.ISO-8859-1", false},
      {"", "", "en_US.UTF-16", false},
      {"C", "", "en_US.UTF-8", false},
      {"", "C", "en_US.UTF-8", false},
      {"", "en_US.UTF-8", "C", true},
      {"en_US.UTF-8", "C", "C", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(util::localeIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
  }
}

TEST(Timeline, DrawsEachTaskOnTheJobsAxis) {
  struct Case {
    const char* what;
    JobDetail job;
    TimelineSettings settings;
    const char* zone;
    std::vector<std::string> lines;
  };
  // sort's finish is set to the job's end, so its bar and its 9m59s match the running case, where
  // now is 07:40:00.
  auto finished = timelineJob({"sort", "align"}, kAlignThenSort, kAlignFeedsSort);
  finished.Status = "Succeeded";
  finished.FinishTime = "2024-05-06T07:40:00Z";
  (*finished.TaskRuntimeInfos)[1].FinishTime = "2024-05-06T07:40:00Z";
  // The job spans 07:08:09 to now at 07:40:00, 1911 seconds or 31m51s, and the inner ticks split
  // this into thirds of 637 seconds, at 07:18:46 and 07:29:23. align runs from 07:08:10 to
  // 07:30:00, 21m50s, and sort from 07:30:01 to now, 9m59s.
  const std::vector<Case> cases = {
      {"running, in blocks",
       timelineJob({"sort", "align"}, kAlignThenSort, kAlignFeedsSort),
       {.width = 64, .now = at(7, 40, 0)},
       "UTC0",
       {
           "demo  Running  31m51s  2024-05-06 07:08:09 to 07:40:00 (now)",
           "      07:08:09     07:18:46        07:29:23      07:40:00",
           "      ├────────────────┼───────────────┼────────────────┤",
           "align ███████████████████████████████████                 21m50s",
           "sort                                     ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  9m59s",
           "█ succeeded  ▓ running",
       }},
      {"runs in ASCII",
       timelineJob({"sort", "align"}, kAlignThenSort, kAlignFeedsSort),
       {.width = 48, .now = at(7, 40, 0), .utf8 = false, .instances = true},
       "UTC0",
       {
           "demo  Running  31m51s  2024-05-06 07:08:09 to 0~",
           "          07:08:09   07:24:04    07:40:00",
           "          +--------------+--------------+",
           "align     ######################          21m50s",
           "  align-0 ############                    11m50s",
           "  align-1       xxxxxxxxxxxxxxxx             15m",
           "sort                           ==========  9m59s",
           "# succeeded  = running  x failed",
       }},
      {"finished, in the local time of Central Europe",
       finished,
       {.width = 56, .now = at(12, 0, 0)},
       "CET-1CEST,M3.5.0,M10.5.0/3",
       {
           "demo  Succeeded  31m51s  2024-05-06 09:08:09 to 09:40:00",
           "      09:08:09  09:18:46      09:29:23   09:40:00",
           "      ├─────────────┼─────────────┼─────────────┤",
           "align ██████████████████████████████              21m50s",
           "sort                               ▓▓▓▓▓▓▓▓▓▓▓▓▓▓  9m59s",
           "█ succeeded  ▓ running",
       }},
      {"coloured",
       timelineJob({"align"}, {kAlignThenSort[0]}),
       {.width = 40, .now = at(7, 40, 0), .colour = true},
       "UTC0",
       {
           "demo  Running  31m51s  2024-05-06 07:08…",
           "      07:08:09           07:40:00",
           "      ├─────────────────────────┤",
           "align \x1b[32m███████████████████\x1b[0m         21m50s",
           "\x1b[32m█\x1b[0m succeeded",
       }},
      {"times that do not parse",
       timelineJob({"a", "b", "c", "d", "e"},
                   {{"a", "yesterday", "", "FAILED"},
                    {"b", "2024-05-06T07:10:00Z", "soon", "SUCCEEDED"},
                    {"c", "2024-05-06T07:10:00Z", "2024-05-06T07:09:00Z", "SUCCEEDED"},
                    {"d", "2024-05-06T07:10:00.5Z", "2024-05-06T07:20:00Z", "Cancelled"}}),
       {.width = 40, .now = at(7, 40, 0), .utf8 = false},
       "UTC0",
       {
           "demo  Running  31m51s  2024-05-06 07:08~",
           "     07:08:09   07:24:04    07:40:00",
           "     +--------------+--------------+",
           "a                                     --",
           "b                                     --",
           "c                                     --",
           "d     -----------                    10m",
           "e                                     --",
           "- cancelled",
       }},
      {"a cycle keeps the workflow's order",
       timelineJob({"sort", "align"}, kAlignThenSort,
                   {{"align", {{"sort", "x"}}}, {"sort", {{"align", "y"}}}}),
       {.width = 40, .now = at(7, 40, 0), .utf8 = false},
       "UTC0",
       {
           "demo  Running  31m51s  2024-05-06 07:08~",
           "      07:08:09           07:40:00",
           "      +-------------------------+",
           "sort                    =========  9m59s",
           "align ###################         21m50s",
           "# succeeded  = running",
       }},
      {"no time at all",
       [] {
         // A thirteenth month does not parse, so the job has no start: only the header and the
         // task row remain, each with -- for a duration, with no axis or legend.
         auto job = timelineJob({"a"}, {{"a", "", "", "PENDING"}});
         job.CreateTime = "2024-13-01T00:00:00Z";
         return job;
       }(),
       {.width = 30, .now = at(7, 40, 0)},
       "UTC0",
       {
           "demo  Running  --",
           "a                           --",
       }},
  };
  // In these cases, narrow widths cut the header with ~ or …, ASCII draws with # = x and -, and
  // the legend lists only the states drawn. An unreadable create or finish, or a finish before the
  // create, leaves only --, while a create with a fractional second still draws. Under the Central
  // European rule in May, the same instants read two hours later.
  for (const auto& c : cases) {
    const testing::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(timelineLines(c.job, c.settings), c.lines) << c.what;
  }
}

/// The columns a line takes on a terminal: escape sequences take none, a character one.
int shownColumns(const std::string& line) {
  int columns = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // An escape sequence runs up to its closing m and adds no columns; with no closing m, the
    // function returns -1.
    if (line[i] == '\x1b') {
      i = line.find('m', i);
      if (i == std::string::npos) return -1;
      continue;
    }
    // Only bytes that are not UTF-8 continuation bytes, 10xxxxxx, count, so each character counts
    // once: █ takes three bytes and one column.
    columns += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  }
  return columns;
}

TEST(Timeline, AThousandTasksStayWithinTheWidth) {
  std::vector<std::string> names;
  std::vector<TimelineRun> runs;
  // Each of the 1000 tasks gets a run and one instance, and every third one is still running.
  // Starts fall between minutes 10 and 59, and finishes come an hour and 30 seconds later.
  for (int i = 0; i < 1000; ++i) {
    names.push_back("task-with-a-long-name-" + std::to_string(i));
    const auto minute = std::to_string(10 + i % 50);
    runs.push_back({names.back(), "2024-05-06T07:" + minute + ":00Z",
                    i % 3 == 0 ? "" : "2024-05-06T08:" + minute + ":30Z",
                    i % 3 == 0 ? "RUNNING" : "SUCCEEDED"});
    runs.push_back({"  " + names.back() + "-instance-0", runs.back().create, runs.back().finish,
                    runs.back().status});
  }
  const auto job = timelineJob(names, runs);
  // Widths below 20 are held to 20 columns by the check against max(width, 20). Every line must
  // fit in both character sets, with colour on for UTF-8.
  for (const int width : {1, 20, 37, 80, 200}) {
    for (const bool utf8 : {true, false}) {
      const TimelineSettings settings{
          .width = width, .now = at(9, 0, 0), .utf8 = utf8, .colour = utf8, .instances = true};
      // With instances shown there are 2000 rows, one per task and one per instance.
      const auto lines = timelineLines(job, settings);
      EXPECT_GE(lines.size(), 2003u) << width;  // header, axis, rows, legend; labels if room
      for (const auto& line : lines) {
        ASSERT_LE(shownColumns(line), std::max(width, 20)) << width << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace plyx::platform
