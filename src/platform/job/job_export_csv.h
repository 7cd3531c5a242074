#pragma once

#include <string>
#include <string_view>

#include "platform/job/job_records.h"

namespace plyx::platform {

/// One CSV field: quoted when it holds a comma, a double quote, a CR or LF, or begins with
/// white space (blank or tab); a double quote inside is doubled.
std::string csvField(std::string_view text);

/// The names of the job's running tasks (display name, else the app's name), each once,
/// joined with ";".
std::string runningSteps(const JobDetail& job);

/// Every non-empty log link of every sub-task, in order, joined with ";".
std::string logLinks(const JobDetail& job);

/// The header line of the export table, with its line end.
std::string jobCsvHeader();

/// One job's line of the export table, with its line end.
std::string jobCsvRow(const JobDetail& job);

}  // namespace plyx::platform
