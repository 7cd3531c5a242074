#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_fields.h"

namespace plyx::platform {

/// The archive configuration of one region; exactly one region holds the archives.
struct ArchiveConfig {
  std::string RegionId;
  bool CurrentRegion = false;

  static constexpr auto fields = std::tuple{
      field("region_id", &ArchiveConfig::RegionId),
      field("current_region", &ArchiveConfig::CurrentRegion),
  };
};

struct ListArchiveConfigResponse {
  std::int32_t Count = 0;
  std::vector<ArchiveConfig> Configs;

  static constexpr auto fields = std::tuple{
      field("count", &ListArchiveConfigResponse::Count),
      field("configs", &ListArchiveConfigResponse::Configs),
  };
};

}  // namespace plyx::platform
