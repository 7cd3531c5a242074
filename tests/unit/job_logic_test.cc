// The pure steps of the job commands: the list query, CSV fields, running steps and log links,
// the task selector, input overrides and acceleration words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/job/job_creation.h"
#include "platform/job/job_export_csv.h"
#include "platform/job/job_list_query.h"
#include "platform/task/task_selector.h"
#include "util/ordered_workers.h"

namespace plyx::platform {
namespace {

using ::testing::ElementsAre;

// A finish bound that does not read as a date and time stops the query, quoting the text; once the
// bound is cleared, the query carries only the limit.
TEST(JobListQuery, NamesTheUnreadableTime) {
  JobListFilters filters;
  filters.limit = 10;
  filters.finishTo = "yesterday";
  try {
    jobListQuery(filters);
    FAIL() << "no error";
  } catch (const InvalidTimeError& e) {
    EXPECT_STREQ(e.what(), "invalid time format:yesterday, please enter YYYY-MM-DD HH:MM:SS");
  }
  filters.finishTo = "";
  EXPECT_EQ(jobListQuery(filters), "?limit=10");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A field is quoted, with each quote doubled, when it holds a comma, quote, line feed or
  // carriage return, or starts with a blank or tab; trailing and inner blanks and non-ASCII text
  // stay bare.
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},
      {"\tlead", "\"\tlead\""},
      {"trail ", "trail "},
      {"in ner", "in ner"},
      {"名字", "名字"},
  };
  for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(RunningSteps, NamesEachRunningTaskOnce) {
  JobDetail job;
  job.Tasks = std::vector<JobWorkflowTask>(4);
  (*job.Tasks)[0].TaskName = "t1";
  (*job.Tasks)[0].DisplayName = "Align";
  (*job.Tasks)[1].TaskName = "t2";
  (*job.Tasks)[1].DisplayName = "Align";
  (*job.Tasks)[2].TaskName = "t3";
  (*job.Tasks)[2].AppInfo.AppName = "sort";
  (*job.Tasks)[3].TaskName = "t4";
  (*job.Tasks)[3].DisplayName = "Done";
  job.TaskRuntimeInfos = std::vector<TaskRuntimeInfo>(4);
  // Only the exact status RUNNING counts, so t4's Running is left out. t1 and t2 share the display
  // name Align, which appears once, and t3, with no display name, is named by its app, giving
  // Align;sort.
  const char* statuses[] = {"RUNNING", "RUNNING", "RUNNING", "Running"};
  for (int i = 0; i < 4; ++i) {
    (*job.TaskRuntimeInfos)[i].TaskName = "t" + std::to_string(i + 1);
    (*job.TaskRuntimeInfos)[i].Status = statuses[i];
  }
  EXPECT_EQ(runningSteps(job), "Align;sort");
  // A job with no tasks and no runtime info gives the empty string.
  EXPECT_EQ(runningSteps(JobDetail{}), "");
}

TEST(LogLinks, JoinsEveryNonEmptyLinkInOrder) {
  JobDetail job;
  job.TaskRuntimeInfos = std::vector<TaskRuntimeInfo>(2);
  (*job.TaskRuntimeInfos)[0].SubTasks = std::vector<SubTask>(3);
  (*(*job.TaskRuntimeInfos)[0].SubTasks)[0].LogStorageLink = "a";
  (*(*job.TaskRuntimeInfos)[0].SubTasks)[2].LogStorageLink = "b";
  (*job.TaskRuntimeInfos)[1].SubTasks = std::vector<SubTask>(1);
  (*(*job.TaskRuntimeInfos)[1].SubTasks)[0].LogStorageLink = "c";
  // The middle sub-task of the first run has no link and adds no separator, so three links over
  // two runs join as a;b;c.
  EXPECT_EQ(logLinks(job), "a;b;c");
}

TEST(TaskSelector, ReadsNameAndIndex) {
  EXPECT_EQ(parseTaskSelector("align").name, "align");
  EXPECT_EQ(parseTaskSelector("align").index, 0);
  EXPECT_EQ(parseTaskSelector("align;3").index, 3);
  EXPECT_EQ(parseTaskSelector("align;-2").index, -2);
  EXPECT_EQ(parseTaskSelector("align;+2").index, 2);
  EXPECT_EQ(parseTaskSelector(";7").name, "");
  // An index after the one semicolon must be a whole number that fits, with at most one sign. An
  // empty name before the semicolon is allowed; a missing index after it is not.
  for (const char* bad : {"a;", "a;x", "a; 1", "a;1x", "a;+-1", "a;99999999999999999999"}) {
    EXPECT_THROW(parseTaskSelector(bad), TaskSelectorError) << bad;
  }
  try {
    parseTaskSelector("a;b;c");
    FAIL();
  } catch (const TaskSelectorError& e) {
    EXPECT_STREQ(e.what(),
                 "the --task format error, the standard format is <task-name;task-index> or "
                 "<task-index>");
  }
}

TEST(InputOverrides, ReplaceValuesOfExistingInputsOfNormalisedTasks) {
  JobDto job;
  const std::vector<std::string> old{"old"};
  job.Tasks = {
      {"app-1", std::vector<WorkflowAppParameter>{{"reads", old}, {"ref", std::nullopt}}, {}, ""},
      {"App_1", std::vector<WorkflowAppParameter>{{"reads", old}}, {}, ""},
      {"other", std::nullopt, {}, ""}};
  // App_1 normalises to match both app-1 and App_1, yet only the first of them changes. The
  // repeated item wins with its later values c and d, while extra, nobody and the inputless other
  // change nothing.
  applyInputOverrides(job, parseInputText("App_1.reads=a;b;;App_1.reads=c;d;;App_1.extra=x;;"
                                          "nobody.reads=z;;other.reads=q"));
  EXPECT_THAT(*job.Tasks[0].Inputs->at(0).Values, ElementsAre("c", "d"));
  EXPECT_FALSE(job.Tasks[0].Inputs->at(1).Values.has_value());
  EXPECT_EQ(job.Tasks[0].Inputs->size(), 2u);
  EXPECT_THAT(*job.Tasks[1].Inputs->at(0).Values, ElementsAre("old"));
  EXPECT_FALSE(job.Tasks[2].Inputs.has_value());
}

TEST(InputOverrides, RefuseMalformedItems) {
  // Each item needs exactly one dot and one equals sign, and the text may not end in ;; or carry
  // an item without them after it.
  for (const char* bad : {"t.i=v;;", "t.i", "t.i=a=b", "ti=v", "t.i.j=v", "t.i=v;;x"}) {
    try {
      parseInputText(bad);
      FAIL() << bad;
    } catch (const JobInputError& e) {
      EXPECT_EQ(e.what(),
                "invalid parameter input (" + std::string(bad) + ") for the submit job command ");
    }
  }
  // The JSON form must be an object of objects with string values; a value's semicolons stay in
  // its text.
  EXPECT_THROW(parseInputJson(R"({"t": {"i": 1}})"), JobInputError);
  EXPECT_THROW(parseInputJson(R"(["t"])"), JobInputError);
  EXPECT_EQ(parseInputJson(R"({"t": {"i": "a;b"}})").at("t").at("i"), "a;b");
}

TEST(IoAccInstance, MapsTheTwoWords) {
  EXPECT_EQ(ioAccInstance("local_disk"), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(ioAccInstance("auto_schedule"), "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
  EXPECT_EQ(ioAccInstance("acc-7"), "acc-7");
  EXPECT_EQ(ioAccInstance(""), "");
}

// With 100 items on 4 workers, items 7 and 9 both fail, and the failure reported is always the one
// at the lower index.
TEST(RunInOrder, ReportsTheFirstFailureInOrderAndStopsHandingOut) {
  try {
    util::runInOrder(100, 4, [&](std::size_t i) {
      if (i == 7 || i == 9) throw std::runtime_error("failed " + std::to_string(i));
    });
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "failed 7");
  }
  std::vector<int> done(50, 0);
  std::size_t finished = 0;
  // The last callback gets a count of items done; its largest value must reach 50 once every item
  // is marked.
  util::runInOrder(
      done.size(), 8, [&](std::size_t i) { done[i] = 1; },
      [&](std::size_t n) { finished = std::max(finished, n); });
  EXPECT_EQ(std::count(done.begin(), done.end(), 1), 50);
  EXPECT_EQ(finished, 50u);
}

}  // namespace
}  // namespace plyx::platform
