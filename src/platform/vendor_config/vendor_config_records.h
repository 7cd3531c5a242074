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

}  // namespace plyx::platform
