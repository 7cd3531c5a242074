#pragma once

#include <string>

namespace plyx::platform {

/// "https://<platform host>/v1/<platform id>/system" followed by `path`, the address of the
/// platform-wide resources kept by the system administration service. Ends the command when
/// the region or the endpoint setting is not usable.
std::string systemUrl(const std::string& path);

}  // namespace plyx::platform
