// How a partial command line is read for completion: the same words, flags and values the
// parser reads, and what each declaration offers.
#include "cli/line_completion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/command.h"

namespace plyx::cli {
namespace {

// "get job <job>" with a task flag whose names depend on the job, a file flag, a flag with a
// check of words, a switch and a list of labels.
std::unique_ptr<Command> tree() {
  auto root = std::make_unique<Command>(CommandSpec{.use = "plyx"});
  root->addChild({.use = "get", .shortText = "read things"});
  Command& get = *root->findPath("get");
  get.addChild({.use = "job <id>",
                .aliases = {"jobs"},
                .shortText = "read jobs",
                .args = anyArgs(),
                .argValues = {namesOf(NameKind::kJob)},
                .projectFlag = true,
                .flags = {{.name = "task", .shorthand = 'a', .values = namesOf(NameKind::kTask)},
                          {.name = "log", .shorthand = 'g', .values = fileNames()},
                          {.name = "output", .check = oneOfWords({"table", "json"}, "")},
                          {.name = "labels", .values = namesOf(NameKind::kLabel, ',')},
                          boolFlag("follow", 'f', false, "follow the log"),
                          stringFlag("name", 'n', "", "")}});
  return root;
}

// Names that tell what they were asked for: "<kind>:<job argument>:<--project>".
std::vector<Candidate> echoNames(NameKind kind, const PartialLine& line) {
  const std::map<NameKind, std::string> words = {
      {NameKind::kJob, "job"}, {NameKind::kTask, "task"}, {NameKind::kLabel, "label"}};
  const std::string job = line.args.empty() ? "" : line.args.front();
  return {{words.at(kind) + ":" + job + ":" + line.flag("project"), ""}, {"other", ""}};
}

struct LineCase {
  std::vector<std::string> words;
  std::vector<std::string> values;
  bool files = false;
};

TEST(LineCompletionTest, ReadsTheLineAsTheParserDoes) {
  const auto root = tree();
  const std::vector<LineCase> cases = {
      {{"g"}, {"get"}},
      {{"get", ""}, {"job"}},
      {{"get", "jobs", "j"}, {"job::"}},
      {{"get", "job", "--project", "p", ""}, {"job::p", "other"}},
      {{"get", "job", "--project=p", "7", "-fa", "t"}, {"task:7:p"}},
      {{"get", "job", "7", "-a"}, {}},
      {{"get", "job", "7", "--task=t"}, {"--task=task:7:"}},
      {{"get", "job", "7", "-g", ""}, {}, true},
      {{"get", "job", "--output", ""}, {"table", "json"}},
      {{"get", "job", "7", "--labels", "a,b,l"}, {"a,b,label:7:"}},
      {{"get", "job", "--follow", "o"}, {"other"}},
      {{"get", "job", "--name", ""}, {}},
      {{"get", "job", "--", "--ta"}, {}},
      {{"get", "job", "--f"}, {"--follow"}},
      // Read as the executor reads a line: flags may come before the command words, and one
      // the command does not know, or a value that does not parse, is passed over.
      {{"--project", "p", "get", "job", ""}, {"job::p", "other"}},
      {{"get", "--project=p", "job", "--unknown", "7", "--follow=maybe", "-a", "t"}, {"task:7:p"}},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& word : c.words) line += word + " ";
    SCOPED_TRACE(line);
    const LineCompletion got = completeLine(*root, c.words, echoNames);
    std::vector<std::string> values;
    for (const auto& candidate : got.candidates) values.push_back(candidate.value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(got.files, c.files);
  }
}

}  // namespace
}  // namespace plyx::cli
