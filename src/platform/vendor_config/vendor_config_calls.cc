/*
 * Reads and writes the platform's vendor configuration at the system address "/vendor-config". The
 * read is a GET decoded into VendorConfigResponse; the write is a PUT of a multipart form carrying
 * the logo file and then the vendor name. Both go through the shared call helpers, each with its
 * own error-code styled message set.
 */
#include "platform/vendor_config/vendor_config_calls.h"

#include "net/multipart_form.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/vendor_config/vendor_logo_upload.h"
#include "runtime/context.h"
#include "runtime/errors.h"

namespace plyx::platform {
namespace {

// Only the read decodes an answer, so only this set words an undecodable one.
const CallMessages kGetVendorConfig{.sendFailed = {"get vendor config failed, error is "},
                                    .badStatus = {"get vendor config failed, "},
                                    .form = StatusForm::ErrorCode,
                                    .undecodable = {"unmarshal vendor config response failed, "}};

const CallMessages kSetVendorConfig{.sendFailed = {"set vendor config failed, error is "},
                                    .badStatus = {"set vendor config failed, "},
                                    .form = StatusForm::ErrorCode};

std::string vendorUrl(const runtime::Context& ctx) {
  return systemUrl(ctx.settings, "/vendor-config");
}

}  // namespace

VendorConfigResponse getVendorResponse(const runtime::Context& ctx) {
  return fetch<VendorConfigResponse>(ctx, {.url = vendorUrl(ctx)}, kGetVendorConfig);
}

void setVendorConfig(const runtime::Context& ctx, VendorConfigUpload upload) {
  net::MultipartForm form;
  form.addFile("file", upload.logoPath, vendorLogoContentType(upload.logoPath),
               std::move(upload.picture));
  form.addField("name", std::move(upload.name));
  std::string body;
  try {
    // The form is finished before any request is built, so a failure here ends the command and no
    // partial body is sent.
    body = form.finish();
  } catch (const std::exception& e) {
    runtime::fail(std::string("close vendor config failed, error is ") + e.what(),
                  runtime::Logged::yes);
  }
  send(ctx,
       {.method = "PUT",
        .url = vendorUrl(ctx),
        .body = std::move(body),
        .contentType = form.contentType()},
       kSetVendorConfig);
}

}  // namespace plyx::platform
