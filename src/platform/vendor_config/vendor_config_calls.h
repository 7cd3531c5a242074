#pragma once

#include <string>

#include "platform/vendor_config/vendor_config_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// The vendor name and logo the platform shows.
VendorConfigResponse getVendorResponse(const runtime::Context& ctx);

/// A new logo and name for the vendor.
struct VendorConfigUpload {
  std::string name;
  /// The picture's local path: its file name and content type go with the bytes.
  std::string logoPath;
  std::string picture;
};

/// Uploads a new logo and name as one multipart form (the picture, then the name). A form
/// that cannot be finished ends the command with "close vendor config failed, error is
/// <cause>" before anything is sent.
void setVendorConfig(const runtime::Context& ctx, VendorConfigUpload upload);

}  // namespace plyx::platform
