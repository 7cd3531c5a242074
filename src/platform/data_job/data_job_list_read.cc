/*
 * Reads the data job list either as the single page the filter places or, with every, as all pages
 * through readEveryPage.
 */
#include "platform/data_job/data_job_list_read.h"

#include "platform/list_pages.h"
#include "runtime/context.h"

namespace plyx::platform {

ListDataJobInfoResponse readDataJobList(const runtime::Context& ctx, const DataJobFilter& filter,
                                        bool every) {
  if (!every) return listDataJobs(ctx, filter);
  using List = ListDataJobInfoResponse;
  return readEveryPage<List>(
      ctx.err, ctx.answers, &List::DataJobs, &DataJobInfoDto::Id, &List::Count, "data_jobs",
      {filter.offset, filter.limit.value_or(kAllPagesLimit)},
      pagesOf(filter, &DataJobFilter::offset, &DataJobFilter::limit,
              [&](const DataJobFilter& page) { return listDataJobs(ctx, page); }));
}

}  // namespace plyx::platform
