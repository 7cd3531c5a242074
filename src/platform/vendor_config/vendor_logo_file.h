#pragma once

#include <optional>
#include <string>

namespace plyx::platform {

/// Why the vendor logo cannot be saved as "<name>.<type>" in the working folder, or nothing.
/// Only picture types are accepted (png, jpeg, jpg, gif, bmp, webp, in any case), and the
/// name must stay one plain file name (no "/", no NUL, not "." or ".."), so that a server
/// can neither drop a script into the user's folder nor write outside it.
std::optional<std::string> vendorLogoFileProblem(const std::string& name, const std::string& type);

}  // namespace plyx::platform
