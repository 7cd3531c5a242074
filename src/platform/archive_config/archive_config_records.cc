/*
 * Gives both archive config records nlohmann from_json hooks that decode through their fields
 * tables with decodeRecord.
 */
#include "platform/archive_config/archive_config_records.h"

#include "platform/record.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, ArchiveConfig& config) {
  decodeRecord(j, config);
}

void from_json(const nlohmann::json& j, ListArchiveConfigResponse& list) {
  decodeRecord(j, list);
}

}  // namespace plyx::platform
