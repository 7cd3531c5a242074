#pragma once

#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <string>

#include "net/http_request.h"
#include "net/proxy.h"
#include "net/request_deadlines.h"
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
  /// The deadlines of the request this transfer is an attempt of; null gives the transfer
  /// limits of its own, starting now.
  RequestDeadlines* deadlines = nullptr;
  /// Once true, the transfer ends at its next progress check (HttpClient::Abandon).
  const std::atomic<bool>* abandoned = nullptr;
};

/// Sends one request without following redirects and collects the whole answer. Transport
/// failures come back as HttpResponse::error with status 500; a time limit that ran out sets
/// HttpResponse::timedOut.
HttpResponse performTransfer(const HttpRequest& request, const TransferSettings& settings);

}  // namespace plyx::net
