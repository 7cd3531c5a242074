#include "platform/performance_resource/performance_resource_table.h"

#include "platform/performance_resource/performance_resource_values.h"
#include "platform/tab_table.h"
#include "platform/time_format.h"

namespace plyx::platform {

std::string renderPerformanceResourceTable(const ListPerformanceResourceRsp& list,
                                           const StatisticsById& statistics) {
  using R = PerformanceResourceRsp;
  const auto runningJobs = [&statistics](const R& r) {
    return std::to_string(getRunningJobsCount(statistics, r.Id));
  };
  // Wide enough for the longest status, "false / Non-Schedulable".
  constexpr std::size_t kStatusWidth = sizeof("false / Non-Schedulable") - 1 + 2;
  const std::vector<TabColumn<R>> columns = {
      growingColumn<R>("ID", 2, [](const R& r) { return r.Id; }),
      growingColumn<R>("Name", 4, [](const R& r) { return r.Name; }),
      growingColumn<R>("Specifications", 14, [](const R& r) { return r.Spec.Code; }),
      growingColumn<R>("Billing Mode", 12, [](const R& r) { return getBillingMode(r.ChargeMode); }),
      {"Used Capacity", 13, [](const R& r) { return calcUseCapacity(r) + "GB"; },
       [](const R& r) { return calcUseCapacity(r); }},
      growingColumn<R>("Used Capacity Percent", 21,
                       [](const R& r) { return calcUseCapacityPercent(r); }),
      {"Max.Capacity", 13, [](const R& r) { return std::to_string(r.Space) + "GB"; },
       [](const R& r) { return std::to_string(r.Space); }},
      growingColumn<R>("Job Quota", 9, [](const R& r) { return std::to_string(r.JobQuota); }),
      fixedColumn<R>("Status", kStatusWidth, [](const R& r) { return statusText(r); }),
      fixedColumn<R>("Purchased", 22, [](const R& r) { return transferToLocalTime(r.CreateTime); }),
      growingColumn<R>("Running Jobs", 12, runningJobs),
  };
  return renderTabTable(columns, list.Resources);
}

}  // namespace plyx::platform
