#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

struct PerformanceSpec {
  std::string Code;
  std::string Name;

  static constexpr auto fields = FieldTable{
      field("code", &PerformanceSpec::Code),
      field("name", &PerformanceSpec::Name),
  };
};

/// A purchased performance resource: capacity in GB, billing mode and job quota.
struct PerformanceResourceResponse {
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

  static constexpr auto fields = FieldTable{
      field("id", &PerformanceResourceResponse::Id),
      field("name", &PerformanceResourceResponse::Name),
      field("spec", &PerformanceResourceResponse::Spec),
      field("az", &PerformanceResourceResponse::Az),
      field("space", &PerformanceResourceResponse::Space),
      field("free_space", &PerformanceResourceResponse::FreeSpace),
      field("charge_mode", &PerformanceResourceResponse::ChargeMode),
      field("period_num", &PerformanceResourceResponse::PeriodNum),
      field("job_quota", &PerformanceResourceResponse::JobQuota),
      field("create_time", &PerformanceResourceResponse::CreateTime),
      field("status", &PerformanceResourceResponse::Status),
      field("schedulable", &PerformanceResourceResponse::Schedulable),
  };
};

struct ListPerformanceResourceResponse {
  std::vector<PerformanceResourceResponse> Resources;
  std::int32_t Count = 0;

  static constexpr auto fields = FieldTable{
      field("resources", &ListPerformanceResourceResponse::Resources),
      field("count", &ListPerformanceResourceResponse::Count),
  };
};

struct PerformanceResourcesStatistic {
  std::string Id;
  std::string Name;
  std::int64_t RunningJobCount = 0;

  static constexpr auto fields = FieldTable{
      field("id", &PerformanceResourcesStatistic::Id),
      field("name", &PerformanceResourcesStatistic::Name),
      field("running_job_count", &PerformanceResourcesStatistic::RunningJobCount),
  };
};

struct PerformanceStatisticsResponse {
  std::vector<PerformanceResourcesStatistic> PerformanceResources;
  std::int32_t Count = 0;

  static constexpr auto fields = FieldTable{
      field("performance_resources", &PerformanceStatisticsResponse::PerformanceResources),
      field("count", &PerformanceStatisticsResponse::Count),
  };
};

/// Running-job statistics keyed by resource id; a later entry for an id replaces an earlier.
/// What `get resource` fetched, for the forms scripts read: each answer of the platform under
/// its own key; no statistics when the list is empty (they are then not asked for).
struct PerformanceResourceOverview {
  ListPerformanceResourceResponse Resources;
  std::optional<PerformanceStatisticsResponse> Statistics;

  static constexpr auto fields = FieldTable{
      field("resources", &PerformanceResourceOverview::Resources),
      field("statistics", &PerformanceResourceOverview::Statistics),
  };
};

using StatisticsById = std::map<std::string, PerformanceResourcesStatistic>;
StatisticsById keyById(const PerformanceStatisticsResponse& statistics);

/// The changes of an edit; a member without a value is not sent, and neither is a job
/// quota of zero (no valid quota).
struct UpdatePerformanceResourceReq {
  std::optional<std::int32_t> JobQuota;
  std::optional<bool> Schedulable;

  static constexpr auto fields = FieldTable{
      field("job_quota", &UpdatePerformanceResourceReq::JobQuota, omitUnsetOrZero),
      field("schedulable", &UpdatePerformanceResourceReq::Schedulable, omitUnset),
  };
};

// Compiled once, in performance_resource_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<PerformanceResourceOverview>;

}  // namespace plyx::platform
