// Addresses from the settings, the environment and the platform: the region and endpoint
// settings (the registry's among them), the proxy setting, the container engine address,
// the registry login command, image references and URLs. Each input is read by every reader.
#include "docker/engine_endpoint.h"
#include "fuzz_target.h"
#include "net/endpoints.h"
#include "net/proxy.h"
#include "net/url.h"
#include "platform/image/image_reference.h"
#include "platform/image/registry_login.h"

namespace {

namespace net = plyx::net;

void endpoints(const std::string& text) {
  for (const auto service : {net::kPlatformService, net::kIdentityService}) {
    try {
      (void)net::resolveServiceHost(service, "kovi-endpoint", text, "cn-north-7");
    } catch (const net::EndpointConfigError&) {
    }
    try {
      (void)net::resolveServiceHost(service, "plyx-endpoint", "", text);
    } catch (const net::EndpointConfigError&) {
    }
  }
}

void proxy(const std::string& text) {
  const std::string masked = net::maskProxyText(text);
  try {
    const auto address = net::convertProxy(text);
    if (!address) return;
    (void)net::getHttpProxy("https", address);
    // The masked text, which messages and the log show, carries no password: the masked
    // form is the scheme, the mask and what follows the credentials, so a password found in
    // it must be spelled by one of those (or hold the mask's asterisks).
    const std::string& password = address->password.value_or("");
    if (password.empty() || masked.find(password) == std::string::npos) return;
    const auto at = text.rfind('@');
    const auto slashes = text.find("//");
    const std::string prefix = slashes == std::string::npos ? "" : text.substr(0, slashes + 2);
    plyx::fuzz::require(prefix.find(password) != std::string::npos ||
                            text.substr(at).find(password) != std::string::npos ||
                            password.find('*') != std::string::npos,
                        "a proxy setting as shown carries no password");
  } catch (const net::ProxyFormatError&) {
  }
}

void engineAddress(const std::string& text) {
  try {
    (void)plyx::docker::engineEndpointFrom(
        [&](const std::string& name) -> std::optional<std::string> {
          if (name == "DOCKER_HOST") return text;
          return std::nullopt;
        });
  } catch (const plyx::docker::EngineSetupError&) {
  }
}

void references(const std::string& text) {
  (void)plyx::platform::parseLoginCmd(text);
  (void)plyx::platform::parseRepoInfo(text, "project");
  (void)plyx::platform::parseRepoImageInfo(text);
  if (const auto url = net::parseUrl(text)) {
    (void)net::urlAuthority(*url);
    (void)net::effectivePort(*url);
  }
  (void)net::urlForDisplay(text);
  (void)net::resolveReference("https://host.example:8443/a/b?q", text);
}

}  // namespace

PLYX_FUZZ_TARGET(addresses)(const std::uint8_t* data, std::size_t size) {
  const std::string text(plyx::fuzz::textOf(data, size));
  endpoints(text);
  proxy(text);
  engineAddress(text);
  references(text);
  return 0;
}
