#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_request.h"
#include "net/proxy.h"
#include "net/retry_policy.h"
#include "net/transport_limits.h"

namespace plyx::net {

struct TransferSettings;

/// How a client is set up. The process-wide client takes FromEnvironment() with the proxy
/// source given to HttpClient::SetProcessProxySource; tests build their own.
struct HttpClientOptions {
  TransportLimits limits;
  /// Trusted roots; empty means curl's default system roots.
  std::string caFile;
  std::string caDir;
  /// Gives the "http-proxy" setting, already decrypted, on the first request. It is asked
  /// only then, so a command that sends nothing never fails over a malformed proxy text.
  std::function<std::string()> proxyText;
  /// When a request that changes nothing is sent again (net/retry_policy.h).
  RetryPolicy retry;
  /// Draws the jitter of a pause, in [0, 1); empty means a random draw. The pause itself
  /// goes through util::pause, which tests replace.
  std::function<double()> jitter;

  /// Default limits, the roots named by SSL_CERT_FILE and SSL_CERT_DIR, and the attempts of
  /// PLYX_MAX_ATTEMPTS.
  static HttpClientOptions FromEnvironment();
};

/// Sends requests over connections it keeps open, so the requests of one command share
/// them. Redirects are followed only to the same host and port over https, at most 10
/// times, so that a token, a signature or a password never travels elsewhere; any other
/// redirect answer is returned as it is. Safe to use from several threads.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The client of the process, created on first use and kept until exit.
  static HttpClient& instance();

  /// Names where the process-wide client reads the proxy setting; call at start-up, before
  /// the first request.
  static void SetProcessProxySource(std::function<std::string()> source);

  /// Sends `request` and returns the final answer. A request that changes nothing is sent
  /// again after a transient failure, as the retry policy says, with a pause before each new
  /// attempt; the answer is then the last attempt's. All attempts share the request's time
  /// limits (net/request_deadlines.h), so a server that stalls costs one limit, not one per
  /// attempt. Throws ProxyFormatError when the proxy setting is malformed, and whatever
  /// util::pause throws (the end of a bounded wait); every other failure is
  /// HttpResponse::error.
  HttpResponse Send(HttpRequest request);

  /// Ends the transfers under way within a second and fails every later request at once, for
  /// a run that must stop now (the test harness's watchdog). Safe from any thread.
  void Abandon();

  /// Writes one line per exchange (net/request_trace.h) and per pause before a new attempt to
  /// `stream` from now on; null stops the trace. Set by --debug for the run.
  void SetTrace(std::ostream* stream) { trace_ = stream; }

 private:
  const std::optional<ProxyAddress>& configuredProxy();
  struct Share;
  /// The connection pool of the client's transfers, made on first use.
  Share& share();
  /// One exchange with the server, repeated as the retry policy allows.
  HttpResponse exchangeWithRetries(const HttpRequest& request, const TransferSettings& settings);

  HttpClientOptions options_;
  std::once_flag proxyOnce_;
  std::optional<ProxyAddress> proxy_;
  std::once_flag shareOnce_;
  std::unique_ptr<Share> share_;
  std::ostream* trace_ = nullptr;
  std::atomic<bool> abandoned_{false};
};

/// The process-wide client.
HttpClient& newClient();

/// Sets the standard headers, replacing earlier values: the token, the JSON content type and
/// the interface language in "Accept-Language" and "X-Language".
void addRequestHeader(HttpRequest& request, std::string_view token);

/// Sends `request` with "X-Identity-Sign" set to `signature` when that is not empty, and
/// logs the outcome. Status 500 with an error when nothing came back; any status the server
/// sent is not an error here.
HttpResponse sendRequest(HttpClient& client, HttpRequest request, std::string_view signature);

/// GET `url` with the standard headers plus `headers` (which replace standard ones of the
/// same name), through `client`.
HttpResponse httpsGet(HttpClient& client, std::string_view url, std::string_view token,
                      const HeaderList& headers);
/// httpsGet through the process-wide client.
HttpResponse httpsGet(std::string_view url, std::string_view token, const HeaderList& headers);

}  // namespace plyx::net
