/*
 * Turns raw resource fields into display text: capacities as two-decimal numbers, a charge-mode
 * code as its label, and status joined with schedulability. It also looks up running-job counts by
 * id, defaulting to zero.
 */
#include "platform/performance_resource/performance_resource_values.h"

#include <cstdio>

namespace plyx::platform {
namespace {

std::string twoDecimals(double value) {
  char text[64];
  // "%.2f" rounds to two places, so 2.5 becomes "2.50". The 64-byte buffer bounds the output and
  // snprintf truncates rather than overruns.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

std::string calcUseCapacity(const PerformanceResourceResponse& resource) {
  return twoDecimals(resource.Space - resource.FreeSpace);
}

std::string calcUseCapacityPercent(const PerformanceResourceResponse& resource) {
  // Guards the division below against a zero capacity.
  if (resource.Space == 0) return "0.00%";
  // Space 200 and FreeSpace 50 give 150 * 100 / 200 = 75, so the result is "75.00%".
  return twoDecimals((resource.Space - resource.FreeSpace) * 100 / resource.Space) + "%";
}

std::string getBillingMode(const std::string& chargeMode) {
  if (chargeMode == "1") return "Yearly/Monthly";
  if (chargeMode == "2") return "Pay-per-use";
  return "";
}

std::int64_t getRunningJobsCount(const StatisticsById& statistics, const std::string& id) {
  const auto it = statistics.find(id);
  // A missing id counts as zero running jobs, not as an error.
  return it == statistics.end() ? 0 : it->second.RunningJobCount;
}

std::string statusText(const PerformanceResourceResponse& resource) {
  return resource.Status + " / " + (resource.Schedulable ? "Schedulable" : "Non-Schedulable");
}

}  // namespace plyx::platform
