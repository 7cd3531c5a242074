/*
 * Checks whether a vendor logo can be saved locally under a name and a type taken from the
 * platform, and returns the message for the first problem found.
 */
#include "platform/vendor_config/vendor_logo_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace plyx::platform {
namespace {

constexpr std::array<std::string_view, 6> kPictureTypes = {"png", "jpeg", "jpg",
                                                           "gif", "bmp",  "webp"};

// The copy is taken by value so it can be lower-cased in place; "PNG" and "Webp" both match.
bool isPictureType(std::string type) {
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kPictureTypes.begin(), kPictureTypes.end(), type) != kPictureTypes.end();
}

}  // namespace

std::optional<std::string> vendorLogoFileProblem(const std::string& name, const std::string& type) {
  if (!isPictureType(type)) {
    return "the vendor logo picture type " + type +
           " is not supported, only png, jpeg, jpg, gif, bmp or webp pictures can be saved";
  }
  // The type is checked first, so a bad type is reported even when the name is also unusable.
  if (name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return "the vendor name " + name + " cannot be used as a file name in the current folder";
  }
  return std::nullopt;
}

}  // namespace plyx::platform
