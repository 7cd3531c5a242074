#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::platform {

/// The Base64 content of a data address is not valid standard Base64.
class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The image a data address carries.
struct ImageData {
  /// The type word after "image/", as written ("png", "jpeg", ...).
  std::string type;
  std::string bytes;
};

/// The length of a leading "data:", optional white space, "image/<word characters>;base64,"
/// prefix of `text`, and the type word; nothing when `text` does not start with one.
std::optional<std::pair<std::size_t, std::string>> matchImageDataPrefix(std::string_view text);

/// Decodes standard Base64 with padding; line breaks are skipped. Throws Base64Error.
std::string decodeBase64(std::string_view text);

}  // namespace plyx::platform
