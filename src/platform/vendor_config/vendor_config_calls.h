#pragma once

#include <string>

#include "platform/vendor_config/vendor_config_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// The vendor name and logo the platform shows.
VendorConfigResponse getVendorRsp(const runtime::Context& ctx);

/// Uploads a new logo and name: `body` is the multipart form of type `contentType`.
void setVendorConfig(const runtime::Context& ctx, std::string body, const std::string& contentType);

}  // namespace plyx::platform
