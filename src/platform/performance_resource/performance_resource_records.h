#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace plyx::platform {

struct PerformanceSpec {
  std::string Code;
  std::string Name;
};

/// A purchased performance resource: capacity in GB, billing mode and job quota.
struct PerformanceResourceRsp {
  std::string Id;
  std::string Name;
  PerformanceSpec Spec;
  std::string Az;
  std::int32_t Space = 0;
  double FreeSpace = 0;
  std::string ChargeMode;
  std::int32_t PeriodNum = 0;
  std::int32_t JobQuota = 0;
  std::string CreateTime;
  std::string Status;
  bool Schedulable = false;
};

struct ListPerformanceResourceRsp {
  std::vector<PerformanceResourceRsp> Resources;
  std::int32_t Count = 0;
};

struct PerformanceResourcesStatistic {
  std::string Id;
  std::string Name;
  std::int64_t RunningJobCount = 0;
};

struct PerformanceStatisticsResponse {
  std::vector<PerformanceResourcesStatistic> PerformanceResources;
  std::int32_t Count = 0;
};

/// Running-job statistics keyed by resource id; a later entry for an id replaces an earlier.
using StatisticsById = std::map<std::string, PerformanceResourcesStatistic>;
StatisticsById keyById(const PerformanceStatisticsResponse& statistics);

/// The changes of an edit; a member without a value is not sent.
struct UpdatePerformanceResourceReq {
  std::optional<std::int32_t> JobQuota;
  std::optional<bool> Schedulable;
};

nlohmann::ordered_json toJson(const UpdatePerformanceResourceReq& request);

/// Decoding: absent keys and nulls leave the default; a value of the wrong type throws
/// nlohmann::json::exception.
void from_json(const nlohmann::json& j, PerformanceSpec& spec);
void from_json(const nlohmann::json& j, PerformanceResourceRsp& resource);
void from_json(const nlohmann::json& j, ListPerformanceResourceRsp& list);
void from_json(const nlohmann::json& j, PerformanceResourcesStatistic& statistic);
void from_json(const nlohmann::json& j, PerformanceStatisticsResponse& statistics);

}  // namespace plyx::platform
