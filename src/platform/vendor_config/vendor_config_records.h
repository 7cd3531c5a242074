#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace plyx::platform {

/// The vendor shown by the platform: its logo as an image data address and its name.
struct VendorConfigResponse {
  std::string Logo;
  std::string Name;
};

/// Decoding: absent keys and nulls leave the default; a value of the wrong type throws
/// nlohmann::json::exception.
void from_json(const nlohmann::json& j, VendorConfigResponse& config);

}  // namespace plyx::platform
