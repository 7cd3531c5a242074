#pragma once

#include "platform/job/job_list_query.h"
#include "platform/job/job_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// The current project's job list as `filters` select it: the one page they place
/// (requestJobList), or with `every` every page from their offset on, their limit rows a
/// request (kAllPagesLimit when none was given), as readEveryPage reads them. Throws CallError
/// as requestJobList does.
GetJobListResponse readJobList(const runtime::Context& ctx, const JobListFilters& filters,
                               bool every);

}  // namespace plyx::platform
