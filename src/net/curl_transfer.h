#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

#include "net/http_request.h"
#include "net/proxy.h"
#include "net/transport_limits.h"

namespace plyx::net {

/// Everything one transfer needs besides the request itself.
struct TransferSettings {
  TransportLimits limits;
  /// Trusted roots; both empty means curl's default system roots.
  std::string caFile;
  std::string caDir;
  std::optional<ProxyAddress> proxy;
  /// Shares connections, name lookups and TLS sessions between transfers.
  CURLSH* share = nullptr;
};

/// Sends one request without following redirects and collects the whole answer. Transport
/// failures come back as HttpResponse::error with status 500.
HttpResponse performTransfer(const HttpRequest& request, const TransferSettings& settings);

}  // namespace plyx::net
