/*
 * Builds platform-wide system addresses: platformUrl() followed by "system" and the path.
 */
#include "platform/system_address.h"

#include "platform/project/project_lookup.h"

namespace plyx::platform {

std::string systemUrl(const std::string& path) {
  return platformUrl() + "system" + path;
}

}  // namespace plyx::platform
