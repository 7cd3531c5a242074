#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plyx::net {

/// The parts of an absolute URL as the transport needs them. Host names keep the brackets of
/// an IPv6 literal; `port` is empty when the URL names none.
struct UrlParts {
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  std::string port;
  std::string path;
  std::string query;
  bool hasUserInfo = false;
};

/// Parses an absolute URL of any scheme; nullopt when it is not one.
std::optional<UrlParts> parseUrl(std::string_view url);

/// The URL without its user-information part, for logs and messages, which must never show
/// credentials. A text that does not parse is replaced by a fixed placeholder rather than
/// echoed, since it may hold a secret in an unexpected place.
std::string urlForDisplay(std::string_view url);

/// "host" or "host:port" as written in the URL, without user information.
std::string urlAuthority(const UrlParts& url);

/// The port a connection to `url` goes to: the explicit one, else the scheme's default.
std::string effectivePort(const UrlParts& url);

/// Resolves a Location value (absolute or relative) against the URL it came from.
std::optional<std::string> resolveReference(std::string_view base, std::string_view reference);

}  // namespace plyx::net
