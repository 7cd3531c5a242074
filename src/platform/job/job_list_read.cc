/*
 * Reads the job list either as one requested page or as every page from the filters' offset on.
 */
#include "platform/job/job_list_read.h"

#include "platform/job/job_calls.h"
#include "platform/list_pages.h"
#include "runtime/context.h"

namespace plyx::platform {

GetJobListResponse readJobList(const runtime::Context& ctx, const JobListFilters& filters,
                               bool every) {
  // Without `every`, this is a single requestJobList call. Otherwise readEveryPage walks the
  // pages, using Jobs, their Id and Count, starting at the given offset with the given limit or
  // kAllPagesLimit.
  if (!every) return requestJobList(ctx, filters);
  using List = GetJobListResponse;
  return readEveryPage<List>(
      ctx.err, ctx.answers, &List::Jobs, &JobListContent::Id, &List::Count, "jobs",
      {filters.offset.value_or(0), filters.limit.value_or(kAllPagesLimit)},
      pagesOf(filters, &JobListFilters::offset, &JobListFilters::limit,
              [&](const JobListFilters& page) { return requestJobList(ctx, page); }));
}

}  // namespace plyx::platform
