#pragma once

#include <iosfwd>
#include <string>

#include "platform/task/task_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: recordLog throws runtime::CommandError ("get task log content failed, ...");
// the file at the path is then as it was.

/// One log line as shown: "<collect time> <content>\n".
std::string taskLogLine(const JobLog& line);

/// The log lines as one text: "<collect time> <content>" per line, in the order received.
std::string taskLogText(const JobLogResponse& log);

/// Saves a task's log at `path`: its lines, or, when the platform dumped it, whatever its
/// storage link serves (announced on `out`). With neither, says there is no log on `out` and
/// writes nothing. The file is replaced as a whole, never left half written.
void recordLog(const runtime::Context& ctx, const JobLogResponse& log, const std::string& path,
               std::ostream& out);

}  // namespace plyx::platform
