#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace plyx::net {

/// Service words that form the first label of a service host name.
inline constexpr std::string_view kPlatformService = "plyx";
inline constexpr std::string_view kIdentityService = "iam";
inline constexpr std::string_view kObjectStorageService = "qarn";

/// The domains under which the cloud's services are reached. The built-in values are neutral
/// reserved names, replaced at start-up by deployments that know the real domains.
struct HostSuffixes {
  /// Every region and service not covered below.
  std::string publicSuffix = "cloud.example.com";
  /// Region "cn-north-213" with the platform or object storage service.
  std::string dedicatedSuffix = "dedicated.example.com";
  /// Region "cn-north-7" with the object storage service.
  std::string siteSuffix = "site.example.com";
  /// Every region of the partner cloud, any service.
  std::string partnerSuffix = "partner.example.net";
};

/// Replaces the process-wide host suffixes; call before any request.
void setHostSuffixes(HostSuffixes suffixes);
HostSuffixes hostSuffixes();

/// The host name of `service` in `region` by the fixed naming rule; logs it. Region and
/// service are used as given: callers validate the region first (resolveServiceHost does).
std::string get(std::string_view service, std::string_view region);

/// A region or endpoint setting that could send a request to an unintended host.
class EndpointConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws EndpointConfigError unless `region` is a region word: lower-case letters, digits
/// and "-" only, not empty.
void validateRegion(std::string_view region);

/// Throws EndpointConfigError unless `endpoint` is a bare host name or IPv4 address, or a
/// bracketed IPv6 address, either with an optional ":port". `settingKey` names the setting
/// in the message.
void validateEndpointOverride(std::string_view settingKey, std::string_view endpoint);

/// The host (optionally with port) to send requests for `service` to: the override setting
/// when not empty, else the naming rule for the region. Both are validated first, so that a
/// signed request, a password or a token never goes to a host a crafted value points at.
/// Throws EndpointConfigError.
std::string resolveServiceHost(std::string_view service, std::string_view overrideKey,
                               std::string_view overrideValue, std::string_view region);

}  // namespace plyx::net
