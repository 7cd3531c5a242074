#include "commands/command_specs.h"

namespace plyx::commands {

using cli::boolFlag;
using cli::int32Flag;
using cli::int64Flag;
using cli::stringFlag;

namespace {

constexpr const char* kDataJobIdUse = "data-job <data-job-id> [flags]";

std::vector<cli::FlagSpec> getDataJobFlags() {
  return {
      int32Flag("limit", 'l', 10, "the limit number of data jobs"),
      int32Flag("offset", 'o', 0, "the offset of data jobs"),
      stringFlag("name", 'n', "", "the name of data job"),
      stringFlag("type", 't', "", "the type of data job"),
      stringFlag("status", 's', "", "the status of data job"),
      // -1 stands for "not given" in both time bounds.
      int64Flag("begin-time", 'b', -1, "the from time of the data job"),
      int64Flag("end-time", 'e', -1, "the to time of the data job"),
      stringFlag("creator", 'c', "", "the creator of data job"),
      stringFlag("file", 'f', "", "the path to storage the log of data job"),
      boolFlag("log", 'g', false, "to get the log of data job"),
      stringFlag("finish-from-time", 'x', "",
                 "the finish from time of the data job, example:2006-01-02 15:04:05"),
      stringFlag("finish-to-time", 'y', "",
                 "the finish to time of the data job, example:2006-01-02 15:04:05"),
  };
}

}  // namespace

std::vector<cli::CommandSpec> dataJobCommands() {
  return {
      {.parent = "get",
       .use = kDataJobIdUse,
       .shortText = "get data job detail or list data jobs...",
       .args = cli::oneOfArgs(0, 1),
       .projectFlag = true,
       .flags = getDataJobFlags()},
      {.parent = "delete",
       .use = kDataJobIdUse,
       .shortText = "delete a data job",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "import",
       .use = "data <src-dir> <dest-dir> [flags]",
       .shortText = "quote data to the current project or import network data",
       .args = cli::anyArgs(),
       .projectFlag = true,
       .flags = {stringFlag("md5s", 'm', "", "MD5 list corresponding to the URL to be imported.")}},
      {.parent = "retry",
       .use = kDataJobIdUse,
       .shortText = "run the data job again",
       .args = cli::exactArgs(1),
       .projectFlag = true},
      {.parent = "cancel",
       .use = kDataJobIdUse,
       .shortText = "cancel the data job",
       .args = cli::exactArgs(1),
       .projectFlag = true},
  };
}

}  // namespace plyx::commands
