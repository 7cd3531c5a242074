#include "platform/archive_config/archive_config_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, ArchiveConfig& config) {
  readField(j, "region_id", config.RegionId);
  readField(j, "current_region", config.CurrentRegion);
}

void from_json(const nlohmann::json& j, ListArchiveConfigResponse& list) {
  readField(j, "count", list.Count);
  readField(j, "configs", list.Configs);
}

}  // namespace plyx::platform
