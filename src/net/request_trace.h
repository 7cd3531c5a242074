#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_request.h"
#include "net/proxy.h"

namespace plyx::net {

/// The address of a request as the debug trace shows it: no user information, no fragment,
/// and the value of every query parameter whose name suggests a secret (token, signature,
/// password, secret, key, credential, auth) replaced by "****".
std::string tracedAddress(std::string_view url);

/// One line of the debug trace for one exchange with a server (each redirect is its own
/// exchange): method, address, status (or the transport failure), duration and the sizes
/// of both bodies, and the proxy without its credentials. Header values and bodies, where
/// tokens, signatures and passwords travel, are never part of it.
std::string traceLine(const HttpRequest& request, const HttpResponse& response,
                      std::chrono::milliseconds duration, const std::optional<ProxyAddress>& proxy);

}  // namespace plyx::net
