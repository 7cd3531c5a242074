/*
 * Checks a local vendor logo before upload and picks its content type; both decisions rest on the
 * file's extension as extensionOf finds it.
 */
#include "platform/vendor_config/vendor_logo_upload.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "util/files.h"

namespace plyx::platform {
namespace {

// The text from the last "." of the last path element to the end; empty without one.
std::string extensionOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "dir.v2/logo" has no extension, while
  // "a/logo.PNG" gives ".PNG".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

}  // namespace

std::optional<std::string> vendorLogoPathProblem(const std::string& path) {
  std::error_code error;
  const bool folder = util::isDir(path, error);
  // A failed stat is reported before the folder and extension checks.
  if (error) return "set vendor config failed, stat " + path + ": " + error.message();
  if (folder) return "the " + path + " is not a picture file";
  const std::string extension = extensionOf(path);
  if (extension != ".jpg" && extension != ".png" && extension != ".JPG" && extension != ".PNG") {
    return "only JPG or PNG files can be upload";
  }
  return std::nullopt;
}

std::string vendorLogoContentType(const std::string& path) {
  std::string extension = extensionOf(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The extension is lower-cased first, so ".JPG" gives "image/jpeg"; any other extension,
  // including an empty one, gives "image/png".
  return extension == ".jpg" ? "image/jpeg" : "image/png";
}

}  // namespace plyx::platform
