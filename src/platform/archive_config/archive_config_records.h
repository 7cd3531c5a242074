#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plyx::platform {

/// The archive configuration of one region; exactly one region holds the archives.
struct ArchiveConfig {
  std::string RegionId;
  bool CurrentRegion = false;
};

struct ListArchiveConfigResponse {
  std::int32_t Count = 0;
  std::vector<ArchiveConfig> Configs;
};

/// Decoding: absent keys and nulls leave the default; a value of the wrong type throws
/// nlohmann::json::exception.
void from_json(const nlohmann::json& j, ArchiveConfig& config);
void from_json(const nlohmann::json& j, ListArchiveConfigResponse& list);

}  // namespace plyx::platform
