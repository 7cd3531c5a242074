#include "platform/performance_resource/performance_resource_records.h"

#include "platform/record.h"

namespace plyx::platform {

StatisticsById keyById(const PerformanceStatisticsResponse& statistics) {
  StatisticsById byId;
  for (const auto& entry : statistics.PerformanceResources) byId[entry.Id] = entry;
  return byId;
}

nlohmann::ordered_json toJson(const UpdatePerformanceResourceReq& request) {
  return encodeRecord(request);
}

void to_json(nlohmann::ordered_json& j, const UpdatePerformanceResourceReq& request) {
  j = encodeRecord(request);
}

void from_json(const nlohmann::json& j, PerformanceSpec& spec) {
  decodeRecord(j, spec);
}

void from_json(const nlohmann::json& j, PerformanceResourceRsp& resource) {
  decodeRecord(j, resource);
}

void from_json(const nlohmann::json& j, ListPerformanceResourceRsp& list) {
  decodeRecord(j, list);
}

void from_json(const nlohmann::json& j, PerformanceResourcesStatistic& statistic) {
  decodeRecord(j, statistic);
}

void from_json(const nlohmann::json& j, PerformanceStatisticsResponse& statistics) {
  decodeRecord(j, statistics);
}

}  // namespace plyx::platform
