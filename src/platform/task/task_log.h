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

/// The --log path that means standard output.
inline constexpr const char* kLogToStandardOutput = "-";

/// Saves a task's log at `path`: its lines, or, when the platform dumped it, whatever its
/// storage link serves (announced on `remarks`). With neither, says there is no log on
/// `remarks` and writes nothing. The file is replaced as a whole, never left half written.
/// The path "-" writes the log to the context's standard output instead.
void recordLog(const runtime::Context& ctx, const JobLogResponse& log, const std::string& path,
               std::ostream& remarks);

/// Whatever the storage link of a dumped log serves. Throws runtime::CommandError ("get task
/// log content failed, ...").
std::string downloadStoredTaskLog(const runtime::Context& ctx, const std::string& link);

}  // namespace plyx::platform
