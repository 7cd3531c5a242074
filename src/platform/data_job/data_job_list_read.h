#pragma once

#include "platform/data_job/data_job_calls.h"
#include "platform/data_job/data_job_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// The current project's data jobs as `filter` selects them: the one page it places
/// (listDataJobs), or with `every` every page from its offset on, its limit rows a request
/// (kAllPagesLimit when none was given), as readEveryPage reads them. Throws CallError as
/// listDataJobs does.
ListDataJobInfoResponse readDataJobList(const runtime::Context& ctx, const DataJobFilter& filter,
                                        bool every);

}  // namespace plyx::platform
