#pragma once

#include <cstdint>
#include <string>

#include "platform/performance_resource/performance_resource_records.h"

namespace plyx::platform {

/// Used capacity in GB ("space" minus "free_space") with two decimals, without unit.
std::string calcUseCapacity(const PerformanceResourceResponse& resource);

/// Used share of the capacity with two decimals and "%"; "0.00%" for a resource without
/// capacity.
std::string calcUseCapacityPercent(const PerformanceResourceResponse& resource);

/// "Yearly/Monthly" for charge mode "1", "Pay-per-use" for "2", empty for any other code.
std::string getBillingMode(const std::string& chargeMode);

/// Jobs running on the resource; 0 when the statistics have no entry for it.
std::int64_t getRunningJobsCount(const StatisticsById& statistics, const std::string& id);

/// "<status> / Schedulable" or "<status> / Non-Schedulable".
std::string statusText(const PerformanceResourceResponse& resource);

}  // namespace plyx::platform
