#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>

#include "platform/record_fields.h"

namespace plyx::platform {

/// The vendor shown by the platform: its logo as an image data address and its name.
struct VendorConfigResponse {
  std::string Logo;
  std::string Name;

  static constexpr auto fields = std::tuple{
      field("logo", &VendorConfigResponse::Logo),
      field("name", &VendorConfigResponse::Name),
  };
};

/// Decoding by the rules of platform/record.h: absent keys and nulls leave the default; a
/// value of the wrong type throws nlohmann::json::exception.
void from_json(const nlohmann::json& j, VendorConfigResponse& config);

}  // namespace plyx::platform
