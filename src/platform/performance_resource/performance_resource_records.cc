/*
 * Builds the id-keyed map of running-job statistics by walking the entries in answer order.
 */
#include "platform/performance_resource/performance_resource_records.h"

namespace plyx::platform {

StatisticsById keyById(const PerformanceStatisticsResponse& statistics) {
  StatisticsById byId;
  for (const auto& entry : statistics.PerformanceResources) byId[entry.Id] = entry;
  return byId;
}

}  // namespace plyx::platform
