/*
 * Sends HTTP requests through libcurl, following safe redirects and repeating failed attempts as a
 * retry policy decides. Send chooses a proxy for each URL's scheme and hands each hop to
 * exchangeWithRetries. It follows a redirect only to the same https host and port, at most
 * kMaxRedirects times. exchangeWithRetries gives one hop a single set of deadlines that all its
 * attempts share, and pauses between attempts. The one client from instance() is never destroyed;
 * its curl share, curl's global setup and its proxy are created on first use, and Abandon stops
 * running transfers at their next progress check and makes later Send calls return at once.
 */
#include "net/http_client.h"

#include <strings.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <ostream>
#include <random>

#include "net/curl_transfer.h"
#include "net/language.h"
#include "net/request_trace.h"
#include "net/url.h"
#include "util/environment_variable.h"
#include "util/logger.h"
#include "util/pause.h"

namespace plyx::net {
namespace {

constexpr int kMaxRedirects = 10;
// Only this many send outcomes are logged in full; later sends log "blocking".
constexpr int kLoggedOutcomes = 1000;

// Both SetProcessProxySource and the proxyText lambda built in instance take this mutex, so
// replacing and reading the source never overlap.
std::mutex processProxyMutex;
std::function<std::string()>& processProxySource() {
  static std::function<std::string()> source;
  return source;
}

// curl_global_init runs at most once per process, however many threads reach this.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Host names compare without regard to case; names of different lengths never match.
bool sameHost(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A redirect is followed only where the headers and body of the request may go: the same host
// and port, over https, with no user information smuggled into the target.
bool mayFollow(const std::string& from, const std::string& to) {
  const std::optional<UrlParts> source = parseUrl(from);
  const std::optional<UrlParts> target = parseUrl(to);
  return source && target && target->scheme == "https" && !target->hasUserInfo &&
         sameHost(source->host, target->host) && effectivePort(*source) == effectivePort(*target);
}

// fetch_add returns the count before this call, so the calls that see 0 through 999 log in full
// and every later call logs only "blocking".
void logOutcome(const std::string& requestUrl, const std::string& error) {
  static std::atomic<int> sends{0};
  if (sends.fetch_add(1, std::memory_order_relaxed) >= kLoggedOutcomes) {
    log::error("blocking");
    return;
  }
  const std::optional<UrlParts> url = parseUrl(requestUrl);
  log::info("Send Request Result", error.empty() ? std::string("<nil>") : error,
            url ? urlAuthority(*url) : std::string(), urlForDisplay(requestUrl));
}

// One transfer, and its trace line when --debug asked for one.
HttpResponse exchange(const HttpRequest& request, const TransferSettings& settings,
                      std::ostream* trace) {
  // Without a trace stream the transfer is not timed at all.
  if (trace == nullptr) return performTransfer(request, settings);
  const auto start = std::chrono::steady_clock::now();
  HttpResponse response = performTransfer(request, settings);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  *trace << traceLine(request, response, elapsed, settings.proxy) << std::flush;
  return response;
}

double randomJitter() {
  // Each thread seeds its own generator once, so no lock is needed; values lie in [0, 1).
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

// Connections, name lookups and TLS sessions live in a curl share so that every transfer of
// the client can reuse them; curl asks for a lock around each kind of shared data.
struct HttpClient::Share {
  CURLSH* handle = curl_share_init();
  // One mutex per kind of shared data, indexed by the curl_lock_data value that curl passes to
  // lock and unlock.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  Share() {
    curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, unlock);
    // The callbacks reach the mutexes through this pointer, so the Share must stay at one address;
    // share() keeps it behind a unique_ptr.
    curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Share() { curl_share_cleanup(handle); }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Share*>(user)->locks[data].unlock();
  }
};

HttpClientOptions HttpClientOptions::FromEnvironment() {
  HttpClientOptions options;
  options.caFile = util::environmentVariable("SSL_CERT_FILE");
  options.caDir = util::environmentVariable("SSL_CERT_DIR");
  std::string problem;
  options.retry = RetryPolicy::FromEnvironment(&problem);
  if (!problem.empty()) log::error(problem);
  return options;
}

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

HttpClient::Share& HttpClient::share() {
  // libcurl and its TLS library are set up when the first request goes out, so a command
  // that sends nothing (version, help, a local check that fails) never pays for them.
  std::call_once(shareOnce_, [this] {
    initCurlOnce();
    share_ = std::make_unique<Share>();
  });
  return *share_;
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::instance() {
  // Never destroyed: requests may still run while static objects are torn down at exit.
  static HttpClient* client = [] {
    HttpClientOptions options = HttpClientOptions::FromEnvironment();
    // The source is looked up on each call, so a source set after instance() is still seen, up to
    // the first request that resolves the proxy.
    options.proxyText = [] {
      std::lock_guard lock(processProxyMutex);
      return processProxySource() ? processProxySource()() : std::string();
    };
    return new HttpClient(std::move(options));
  }();
  return *client;
}

void HttpClient::SetProcessProxySource(std::function<std::string()> source) {
  std::lock_guard lock(processProxyMutex);
  processProxySource() = std::move(source);
}

const std::optional<ProxyAddress>& HttpClient::configuredProxy() {
  // A ProxyFormatError leaves the flag unset, so every later request fails the same way.
  std::call_once(proxyOnce_, [this] {
    proxy_ = convertProxy(options_.proxyText ? options_.proxyText() : std::string());
  });
  return proxy_;
}

HttpResponse HttpClient::Send(HttpRequest request) {
  // Once Abandon has run, no transfer starts; the answer carries status 500 and the error
  // "abandoned".
  if (abandoned_) return {500, {}, {}, "abandoned"};
  TransferSettings settings{options_.limits, options_.caFile, options_.caDir, {}, share().handle};
  settings.abandoned = &abandoned_;
  const std::optional<ProxyAddress>& proxy = configuredProxy();
  // redirects counts the hops already followed: with kMaxRedirects at 10, a followable eleventh
  // redirect ends in an error instead of a request.
  for (int redirects = 0;; ++redirects) {
    const std::optional<UrlParts> url = parseUrl(request.url);
    // The proxy is chosen again for each hop because a redirect target may use a different scheme
    // from the first URL.
    ProxyChoice choice = getHttpProxy(url ? url->scheme : std::string(), proxy);
    if (!choice.error.empty()) return {500, {}, {}, choice.error};
    settings.proxy = std::move(choice.proxy);

    HttpResponse response = exchangeWithRetries(request, settings);
    if (response.failed() || !isRedirect(response.status)) return response;
    const std::optional<std::string> location = response.Header("Location");
    // A redirect without a Location, or with a target that cannot be resolved or may not be
    // followed, goes back to the caller as the redirect answer itself.
    if (!location) return response;
    const std::optional<std::string> target = resolveReference(request.url, *location);
    if (!target || !mayFollow(request.url, *target)) return response;
    if (redirects == kMaxRedirects) {
      return {500, {}, {}, "stopped after " + std::to_string(kMaxRedirects) + " redirects"};
    }
    // As browsers do: 301, 302 and 303 repeat the request as GET without a body, 307 and 308
    // repeat it unchanged.
    if (response.status <= 303 && request.method != "GET" && request.method != "HEAD") {
      // Only 301, 302 or 303 can reach this branch, since isRedirect already held; HEAD keeps its
      // method.
      request.method = "GET";
      request.body.clear();
    }
    request.url = *target;
  }
}

HttpResponse HttpClient::exchangeWithRetries(const HttpRequest& request,
                                             const TransferSettings& settings) {
  const RetryPolicy& policy = options_.retry;
  // Deadlines are made per call, so each redirect hop starts a fresh budget while all attempts of
  // one hop share it: a header deadline set during the first attempt stays in force for later
  // attempts and for decideRetry.
  RequestDeadlines deadlines =
      RequestDeadlines::startingAt(RequestDeadlines::Clock::now(), options_.limits);
  TransferSettings attempt = settings;
  attempt.deadlines = &deadlines;
  // attempts starts at 1 and equals the number of transfers made so far when decideRetry weighs
  // the answer.
  for (int attempts = 1;; ++attempts) {
    HttpResponse response = exchange(request, attempt, trace_);
    const RetryDecision decision =
        decideRetry(policy, request, response, attempts, std::chrono::system_clock::now(),
                    options_.jitter ? options_.jitter() : randomJitter(),
                    deadlines.headerTimeLeft(RequestDeadlines::Clock::now()));
    if (!decision.repeat) return response;
    log::info("sending again after", decision.reason, urlForDisplay(request.url), "attempt",
              std::to_string(attempts + 1), "of", std::to_string(policy.maxAttempts));
    if (trace_ != nullptr) {
      *trace_ << retryTraceLine(decision, attempts + 1, policy.maxAttempts) << std::flush;
    }
    util::pause(decision.pause);
  }
}

void HttpClient::Abandon() {
  abandoned_ = true;
}

HttpClient& newClient() {
  return HttpClient::instance();
}

void addRequestHeader(HttpRequest& request, std::string_view token) {
  const std::string language = getSystemLanguage();
  request.SetHeader("X-Auth-Token", std::string(token));
  request.SetHeader("Content-Type", "application/json");
  request.SetHeader("Accept-Language", language);
  request.SetHeader("X-Language", language);
}

HttpResponse sendRequest(HttpClient& client, HttpRequest request, std::string_view signature) {
  if (!signature.empty()) request.SetHeader(kSignatureHeader, std::string(signature));
  // The url is copied because the request is moved into Send and logOutcome still needs the url
  // afterwards.
  const std::string url = request.url;
  HttpResponse response = client.Send(std::move(request));
  logOutcome(url, response.error);
  return response;
}

HttpResponse httpsGet(HttpClient& client, std::string_view url, std::string_view token,
                      const HeaderList& headers) {
  std::string error;
  std::optional<HttpRequest> request = buildRequest("GET", std::string(url), "", &error);
  // A request that cannot be built returns status 0, not the 500 of a transport failure.
  if (!request) return {0, {}, {}, "get method, request failed, error is " + error};
  addRequestHeader(*request, token);
  // The caller's headers are set after the four defaults.
  for (const auto& [name, value] : headers) request->SetHeader(name, value);
  HttpResponse response = sendRequest(client, std::move(*request), "");
  // Only failed answers get this prefix.
  if (response.failed()) response.error = "get method, send request failed " + response.error;
  return response;
}

HttpResponse httpsGet(std::string_view url, std::string_view token, const HeaderList& headers) {
  return httpsGet(newClient(), url, token, headers);
}

}  // namespace plyx::net
