#include "platform/vendor_config/vendor_config_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, VendorConfigResponse& config) {
  readField(j, "logo", config.Logo);
  readField(j, "name", config.Name);
}

}  // namespace plyx::platform
