/*
 * Builds the platform's resource addresses from the user's settings. Every address grows from
 * platformUrl, which resolves the service host and turns an endpoint configuration error into
 * runtime::fail. The more specific addresses then append fixed segments and percent-encoded ids.
 */
#include "platform/addresses.h"

#include "config/user_config.h"
#include "net/endpoints.h"
#include "runtime/errors.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// Each address resolves the host again through this function. The catch has no return, so it
// depends on runtime::fail leaving the function.
std::string platformHost(const config::UserConfig& c) {
  try {
    return net::resolveServiceHost(net::kPlatformService, "plyx-endpoint", c.PLYXEndpoint,
                                   c.Region);
  } catch (const net::EndpointConfigError& e) {
    runtime::fail(e.what(), runtime::Logged::yes);
  }
}

}  // namespace

std::string platformUrl(const config::UserConfig& settings) {
  // The platform id goes through util::percentEncode before it becomes a path segment. The
  // trailing "/" lets callers append a name directly.
  return "https://" + platformHost(settings) + "/v1/" + util::percentEncode(settings.PlatformId) +
         "/";
}

std::string projectUrl(const config::UserConfig& settings) {
  return platformUrl(settings) + "kestrune-projects";
}

std::string projectAddress(const config::UserConfig& settings, const std::string& projectId) {
  return projectUrl(settings) + "/" + util::percentEncode(projectId);
}

std::string systemUrl(const config::UserConfig& settings, const std::string& path) {
  // path is appended as given, with no encoding and no separator, so callers pass it starting with
  // "/".
  return platformUrl(settings) + "system" + path;
}

std::string getWorkflowAddr(const config::UserConfig& settings, const std::string& projectId) {
  if (settings.CurrentProjectId.empty())
    runtime::fail("please switch to a project first", runtime::Logged::yes);
  return projectAddress(settings, projectId);
}

}  // namespace plyx::platform
