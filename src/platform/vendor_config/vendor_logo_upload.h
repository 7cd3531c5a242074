#pragma once

#include <optional>
#include <string>

namespace plyx::platform {

/// Why the local picture at `path` cannot be uploaded as the vendor logo, or nothing: it must
/// exist, not be a folder, and end in ".jpg" or ".png" (or wholly upper-case ".JPG", ".PNG").
std::optional<std::string> vendorLogoPathProblem(const std::string& path);

/// The content type the logo is uploaded with: "image/jpeg" for a ".jpg" file in any case,
/// "image/png" otherwise.
std::string vendorLogoContentType(const std::string& path);

}  // namespace plyx::platform
