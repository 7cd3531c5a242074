#pragma once

#include <string>

#include "platform/performance_resource/performance_resource_records.h"

namespace plyx::platform {

/// The performance resources joined with their running-job statistics, one row per
/// resource in response order.
std::string renderPerformanceResourceTable(const ListPerformanceResourceResponse& list,
                                           const StatisticsById& statistics);

}  // namespace plyx::platform
