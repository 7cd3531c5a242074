#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>

#include "platform/record_codec.h"

namespace plyx::platform {

/// The vendor shown by the platform: its logo as an image data address and its name.
struct VendorConfigResponse {
  std::string Logo;
  std::string Name;

  static constexpr auto fields = FieldTable{
      field("logo", &VendorConfigResponse::Logo),
      field("name", &VendorConfigResponse::Name),
  };
};

// Compiled once, in vendor_config_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<VendorConfigResponse>;

}  // namespace plyx::platform
