/*
 * Renders performance resources as a tabbed table, one row per resource in the order of
 * `list.Resources`. The running-job count for each row comes from `statistics`, looked up by
 * resource id. Each column gives a header, a starting width, a sizing rule and a lambda that
 * formats the cell. The two capacity columns also carry a second lambda that yields the bare
 * number without "GB".
 */
#include "platform/performance_resource/performance_resource_table.h"

#include "platform/list_table.h"
#include "platform/performance_resource/performance_resource_values.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderPerformanceResourceTable(const ListPerformanceResourceResponse& list,
                                           const StatisticsById& statistics) {
  using R = PerformanceResourceResponse;
  // Captures `statistics` by reference, which is sound because the table lives only until
  // `renderTable` returns below. A resource with no statistics entry shows "0".
  const auto runningJobs = [&statistics](const R& r) {
    return std::to_string(getRunningJobsCount(statistics, r.Id));
  };
  // Wide enough for the longest status, "false / Non-Schedulable".
  constexpr std::size_t kStatusWidth = sizeof("false / Non-Schedulable") - 1 + 2;
  // The growing columns mostly start at their header's length ("Job Quota" is 9). Status is fixed
  // at kStatusWidth: 23 characters of "false / Non-Schedulable" plus 2 gives 25. Purchased is
  // fixed at 22.
  const ListTable<R> table{
      TableLayout::Tabbed,
      {
          {"ID", 2, Sizing::Grows, [](const R& r) { return r.Id; }},
          {"Name", 4, Sizing::Grows, [](const R& r) { return r.Name; }},
          {"Specifications", 14, Sizing::Grows, [](const R& r) { return r.Spec.Code; }},
          {"Billing Mode", 12, Sizing::Grows,
           [](const R& r) { return getBillingMode(r.ChargeMode); }},
          {"Used Capacity", 13, Sizing::Grows, [](const R& r) { return calcUseCapacity(r) + "GB"; },
           [](const R& r) { return calcUseCapacity(r); }},
          {"Used Capacity Percent", 21, Sizing::Grows,
           [](const R& r) { return calcUseCapacityPercent(r); }},
          {"Max.Capacity", 13, Sizing::Grows,
           [](const R& r) { return std::to_string(r.Space) + "GB"; },
           [](const R& r) { return std::to_string(r.Space); }},
          {"Job Quota", 9, Sizing::Grows, [](const R& r) { return std::to_string(r.JobQuota); }},
          {"Status", kStatusWidth, Sizing::Fixed, [](const R& r) { return statusText(r); }},
          {"Purchased", 22, Sizing::Fixed,
           [](const R& r) { return transferToLocalTime(r.CreateTime); }},
          {"Running Jobs", 12, Sizing::Grows, runningJobs},
      },
  };
  // The table is built afresh on every call, because the running-jobs lambda captures the caller's
  // statistics.
  return renderTable(table, list.Resources);
}

}  // namespace plyx::platform
