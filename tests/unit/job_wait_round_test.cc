#include "platform/job/job_wait_round.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <stdexcept>

namespace plyx::platform {
namespace {

// A job's answers in the order the reads get them: "?" for a job that does not exist, "!"
// for a read that fails.
using Answers = std::map<std::string, std::deque<std::string>>;

// Runs rounds until the wait is done and tells what each round told, one "id status" per
// news with "*" when it changed and "." when the job left the wait; rounds between "|".
std::string transcript(JobWait& wait, Answers answers) {
  std::string told;
  const auto read = [&](const std::string& id) -> std::optional<std::string> {
    if (answers.at(id).empty()) {
      told += " (" + id + " read once more)";
      return std::nullopt;
    }
    const std::string answer = answers.at(id).front();
    answers.at(id).pop_front();
    if (answer == "!") throw std::runtime_error("no answer");
    if (answer == "?") return std::nullopt;
    return answer;
  };
  const auto tell = [&](const JobWaitNews& news) {
    told += " " + news.id + " " + news.status.value_or("?") + (news.changed ? "*" : "") +
            (news.ended ? "." : "");
  };
  for (int round = 0; !wait.done() && round < 10; ++round) {
    if (round > 0) told += " |";
    try {
      wait.readRound(read, tell);
    } catch (const std::runtime_error&) {
      told += " !";
    }
  }
  return told;
}

TEST(JobWait, EachRoundReadsTheJobsStillWaitedForAndTellsWhatChanged) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    Answers answers;
    std::string told;
    bool allSucceeded;
  };
  const Case cases[] = {
      {"runs then succeeds",
       {"a"},
       {{"a", {"Running", "Running", "Succeeded"}}},
       " a Running* | a Running | a Succeeded*.",
       true},
      {"a job named twice is read once",
       {"a", "b", "a"},
       {{"a", {"Pending", "Succeeded"}}, {"b", {"Succeeded"}}},
       " a Pending* b Succeeded*. | a Succeeded*.",
       true},
      {"one failure fails the wait",
       {"a", "b"},
       {{"a", {"Failed"}}, {"b", {"Succeeded"}}},
       " a Failed*. b Succeeded*.",
       false},
      {"a missing job leaves it",
       {"a", "b"},
       {{"a", {"?"}}, {"b", {"Cancelled"}}},
       " a ? b Cancelled*.",
       false},
      // The job that ended before the failed read is not read, nor told, again.
      {"a failed read keeps the round's news",
       {"a", "b"},
       {{"a", {"Succeeded"}}, {"b", {"!", "Running", "Succeeded"}}},
       " a Succeeded*. ! | b Running* | b Succeeded*.",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobWait wait(c.ids);
    EXPECT_EQ(transcript(wait, c.answers), c.told);
    EXPECT_EQ(wait.allSucceeded(), c.allSucceeded);
  }
}

}  // namespace
}  // namespace plyx::platform
