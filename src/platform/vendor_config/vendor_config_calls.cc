#include "platform/vendor_config/vendor_config_calls.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

const CallMessages kGetVendorConfig{.sendFailed = {"get vendor config failed, error is "},
                                    .badStatus = {"get vendor config failed, "},
                                    .form = StatusForm::ErrorCode,
                                    .undecodable = {"unmarshal vendor config response failed, "}};

const CallMessages kSetVendorConfig{.sendFailed = {"set vendor config failed, error is "},
                                    .badStatus = {"set vendor config failed, "},
                                    .form = StatusForm::ErrorCode};

std::string vendorUrl(const runtime::Context& ctx) { return systemUrl(ctx.settings, "/vendor-config"); }

}  // namespace

VendorConfigResponse getVendorRsp(const runtime::Context& ctx) {
  return fetch<VendorConfigResponse>(ctx, {.url = vendorUrl(ctx)}, kGetVendorConfig);
}

void setVendorConfig(const runtime::Context& ctx, std::string body, const std::string& contentType) {
  send(ctx,
       {.method = "PUT", .url = vendorUrl(ctx), .body = std::move(body), .contentType = contentType},
       kSetVendorConfig);
}

}  // namespace plyx::platform
