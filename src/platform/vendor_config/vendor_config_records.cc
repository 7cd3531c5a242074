/*
 * Hooks VendorConfigResponse into nlohmann decoding through decodeRecord's field table.
 */
#include "platform/vendor_config/vendor_config_records.h"

#include "platform/record.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, VendorConfigResponse& config) {
  decodeRecord(j, config);
}

}  // namespace plyx::platform
