#include "platform/performance_resource/performance_resource_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

StatisticsById keyById(const PerformanceStatisticsResponse& statistics) {
  StatisticsById byId;
  for (const auto& entry : statistics.PerformanceResources) byId[entry.Id] = entry;
  return byId;
}

nlohmann::ordered_json toJson(const UpdatePerformanceResourceReq& request) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  if (request.JobQuota && *request.JobQuota != 0) body["job_quota"] = *request.JobQuota;
  if (request.Schedulable) body["schedulable"] = *request.Schedulable;
  return body;
}

void from_json(const nlohmann::json& j, PerformanceSpec& spec) {
  readField(j, "code", spec.Code);
  readField(j, "name", spec.Name);
}

void from_json(const nlohmann::json& j, PerformanceResourceRsp& resource) {
  readField(j, "id", resource.Id);
  readField(j, "name", resource.Name);
  readField(j, "spec", resource.Spec);
  readField(j, "az", resource.Az);
  readField(j, "space", resource.Space);
  readField(j, "free_space", resource.FreeSpace);
  readField(j, "charge_mode", resource.ChargeMode);
  readField(j, "period_num", resource.PeriodNum);
  readField(j, "job_quota", resource.JobQuota);
  readField(j, "create_time", resource.CreateTime);
  readField(j, "status", resource.Status);
  readField(j, "schedulable", resource.Schedulable);
}

void from_json(const nlohmann::json& j, ListPerformanceResourceRsp& list) {
  readField(j, "resources", list.Resources);
  readField(j, "count", list.Count);
}

void from_json(const nlohmann::json& j, PerformanceResourcesStatistic& statistic) {
  readField(j, "id", statistic.Id);
  readField(j, "name", statistic.Name);
  readField(j, "running_job_count", statistic.RunningJobCount);
}

void from_json(const nlohmann::json& j, PerformanceStatisticsResponse& statistics) {
  readField(j, "performance_resources", statistics.PerformanceResources);
  readField(j, "count", statistics.Count);
}

}  // namespace plyx::platform
