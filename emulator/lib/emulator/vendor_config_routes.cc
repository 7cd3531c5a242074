/*
 * Keeps a vendor name and logo in one SeededValue seeded from the state member "vendor_config",
 * with an empty logo and name by default. GET replies with the stored object as it is. PUT checks
 * a multipart form and replaces the whole object, storing the logo as "data:<content
 * type>;base64,<encoded bytes>". Both route lambdas hold the same shared_ptr, so the value lives
 * as long as either route.
 */
#include "emulator/vendor_config_routes.h"

#include <openssl/evp.h>

#include <map>
#include <memory>

#include "emulator/replies.h"
#include "emulator/seeded_value.h"

namespace emulator {
namespace {

using nlohmann::json;

// 2 * 1024 * 1024 = 2,097,152 bytes; a logo one byte larger is refused.
constexpr std::size_t kMaxLogoBytes = 2 * 1024 * 1024;
constexpr std::size_t kMaxVendorNameLength = 64;

// The leading bytes every picture of a content type starts with.
const std::map<std::string, std::string>& pictureSignatures() {
  static const std::map<std::string, std::string> kSignatures = {
      {"image/png", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"image/jpeg", std::string("\xFF\xD8\xFF", 3)},
  };
  return kSignatures;
}

std::string base64(const std::string& bytes) {
  // EVP_EncodeBlock writes 4 characters per 3 input bytes, padding the last group, plus a
  // terminating NUL. For example, 5 bytes need 4 * ((5 + 2) / 3) = 8 characters plus 1.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  // The returned length excludes the NUL, so the resize drops it and any unused space.
  out.resize(static_cast<std::size_t>(length));
  return out;
}

void badRequest(httplib::Response& response, const std::string& message) {
  replyPlatformError(response, 400, "KS.0400", message);
}

void putVendorConfig(SeededValue& vendor, const Call& call, httplib::Response& response) {
  const auto& request = call.request;
  if (!request.is_multipart_form_data()) {
    replyPlatformError(response, 415, "KS.0415", "the vendor config must be a multipart form");
    return;
  }
  if (!request.has_file("file") || !request.has_file("name")) {
    badRequest(response, "the form needs a \"file\" part and a \"name\" field");
    return;
  }
  const auto file = request.get_file_value("file");
  // The content type the client declares picks the expected signature, and any type other than the
  // two in the map is refused.
  const auto signature = pictureSignatures().find(file.content_type);
  if (file.filename.empty() || signature == pictureSignatures().end()) {
    badRequest(response, "the logo must be a PNG or JPEG file");
    return;
  }
  // The declared type must agree with the bytes. A part typed "image/png" whose content starts
  // with the JPEG signature is refused, as is one over the size limit.
  if (file.content.size() > kMaxLogoBytes || !file.content.starts_with(signature->second)) {
    badRequest(response, "the logo is not a " + file.content_type + " picture of at most 2 MB");
    return;
  }
  const std::string name = request.get_file_value("name").content;
  // The limit counts bytes, so a name with multibyte characters can be refused with fewer than 64
  // characters.
  if (name.empty() || name.size() > kMaxVendorNameLength) {
    badRequest(response, "the vendor name must have 1 to 64 characters");
    return;
  }
  // The object is replaced whole, so a PUT also adds "logo_file_name", which the seeded default
  // lacks.
  vendor.with([&](json& config) {
    config = {{"logo", "data:" + file.content_type + ";base64," + base64(file.content)},
              {"name", name},
              {"logo_file_name", file.filename}};
  });
  replyJson(response, 200, json::object());
}

}  // namespace

void registerVendorConfigRoutes(Router& router, Backend& backend) {
  auto vendor = std::make_shared<SeededValue>(backend.state, "vendor_config",
                                              json{{"logo", ""}, {"name", ""}});
  router.add("GET", platformRoute("/system/vendor-config"), Access::Platform,
             [vendor](const Call&, httplib::Response& response) {
               vendor->with([&](json& config) { replyJson(response, 200, config); });
             });
  router.add("PUT", platformRoute("/system/vendor-config"), Access::Platform,
             [vendor](const Call& call, httplib::Response& response) {
               putVendorConfig(*vendor, call, response);
             });
}

}  // namespace emulator
