#include "net/curl_transfer.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "net/url.h"

namespace plyx::net {
namespace {

// Idle connections the shared pool keeps for reuse.
constexpr long kSharedIdleConnections = 32;

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderLines = std::unique_ptr<curl_slist, ListDeleter>;

// What the callbacks of one transfer fill in.
struct TransferState {
  CURL* handle = nullptr;
  const TransportLimits* limits = nullptr;
  RequestDeadlines* deadlines = nullptr;
  const std::atomic<bool>* abandoned = nullptr;
  bool https = false;
  Clock::time_point start = Clock::now();
  std::optional<Clock::time_point> requestSentAt;
  bool headersComplete = false;
  // The current body window: when it began and how many bytes had arrived by then.
  std::optional<Clock::time_point> windowStart;
  // The sockets curl opened, to see when TCP is up: curl reports its connect time only once
  // the whole connection, TLS included, is ready.
  std::vector<curl_socket_t> sockets;
  std::optional<Clock::time_point> tcpConnectedAt;
  curl_off_t windowStartBytes = 0;
  int interimStatus = 0;
  HeaderList headers;
  std::string body;
  std::string abortReason;
  // Why the progress check ended the transfer, when it did.
  bool limitReached = false;
  bool wasAbandoned = false;
};

std::string trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A body of announced length grows into its final size at once instead of doubling its way
// there (holding up to twice the body at the last step). Only an unencoded length says how
// large the body will be, and a length past the limit reserves nothing.
void reserveAnnouncedLength(TransferState& state) {
  curl_off_t announced = -1;
  curl_easy_getinfo(state.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced <= 0 || static_cast<std::uint64_t>(announced) > state.limits->maxBodyBytes) return;
  if (findHeader(state.headers, "Content-Encoding")) return;
  state.body.reserve(static_cast<size_t>(announced));
}

// Returning less than was handed over makes curl end the transfer with a write error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const size_t length = size * count;
  const size_t limit = state.limits->maxBodyBytes;
  if (state.body.empty()) reserveAnnouncedLength(state);
  if (length > limit - std::min(limit, state.body.size())) {
    state.abortReason = "answer too large: the body exceeds " + std::to_string(limit) +
                        " bytes (after decompression)";
    return 0;
  }
  state.body.append(data, length);
  return length;
}

// Called once per header line, status lines included. Every status line starts a new header
// block (interim 1xx answers come first), so only the last block survives.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    state.headers.clear();
    const size_t blank = line.find(' ');
    state.interimStatus = blank == std::string_view::npos ? 0 : std::atoi(line.data() + blank + 1);
  } else if (trim(line).empty()) {
    if (state.interimStatus >= 200) state.headersComplete = true;
  } else if ((line.front() == ' ' || line.front() == '\t') && !state.headers.empty()) {
    state.headers.back().second += " " + trim(line);
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    state.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * count;
}

std::chrono::microseconds timing(CURL* handle, CURLINFO info) {
  curl_off_t micros = 0;
  curl_easy_getinfo(handle, info, &micros);
  return std::chrono::microseconds(micros);
}

// curl calls this at least once a second while a transfer runs, also when nothing moves, so
// it can end phases that curl has no limit of its own for.
bool anyConnected(const std::vector<curl_socket_t>& sockets) {
  return std::any_of(sockets.begin(), sockets.end(), [](curl_socket_t fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
  });
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  const curl_socket_t fd =
      socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd != CURL_SOCKET_BAD) static_cast<TransferState*>(user)->sockets.push_back(fd);
  return fd;
}

// Ends the transfer from the progress check because a time limit ran out.
int stopAtLimit(TransferState& state, std::string reason) {
  state.abortReason = std::move(reason);
  state.limitReached = true;
  return 1;
}

// A body that delivers a byte now and then restarts curl's own stall check on every byte; the
// average over each whole window is what shows it is not really moving.
int checkBodyRate(TransferState& state, curl_off_t received, Clock::time_point now) {
  if (!state.windowStart) {
    state.windowStart = now;
    state.windowStartBytes = received;
    return 0;
  }
  const auto window = now - *state.windowStart;
  if (window < state.limits->bodyStall) return 0;
  const double seconds = std::chrono::duration<double>(window).count();
  if (static_cast<double>(received - state.windowStartBytes) <
      seconds * state.limits->minBodyRate) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", state.limits->minBodyRate);
    return stopAtLimit(
        state,
        std::string("transfer too slow: less than ") + rate + " bytes per second over the last " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(window).count()) +
            " seconds");
  }
  state.windowStart = now;
  state.windowStartBytes = received;
  return 0;
}

int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t uploadTotal,
               curl_off_t uploaded) {
  auto& state = *static_cast<TransferState*>(user);
  if (state.abandoned != nullptr && state.abandoned->load()) {
    state.abortReason = "abandoned";
    state.wasAbandoned = true;
    return 1;
  }
  const Clock::time_point now = Clock::now();
  if (state.headersComplete) return checkBodyRate(state, received, now);
  RequestDeadlines& deadlines = *state.deadlines;
  const auto connected = timing(state.handle, CURLINFO_CONNECT_TIME_T);
  const auto secured = timing(state.handle, CURLINFO_APPCONNECT_TIME_T);
  const auto ready = timing(state.handle, CURLINFO_PRETRANSFER_TIME_T);
  if (ready.count() == 0) {
    if (!state.https || secured.count() != 0) return 0;
    if (!state.tcpConnectedAt && connected.count() > 0)
      state.tcpConnectedAt = state.start + connected;
    if (!state.tcpConnectedAt && anyConnected(state.sockets)) state.tcpConnectedAt = now;
    if (!state.tcpConnectedAt) return 0;
    if (!deadlines.handshakeBy) {
      deadlines.handshakeBy = *state.tcpConnectedAt + state.limits->tlsHandshake;
    }
    if (now > *deadlines.handshakeBy) return stopAtLimit(state, "TLS handshake timeout");
    return 0;
  }
  if (!state.requestSentAt && (uploadTotal == 0 || uploaded >= uploadTotal)) {
    state.requestSentAt = now;
    if (!deadlines.headersBy) deadlines.headersBy = now + state.limits->responseHeaders;
  }
  if (state.requestSentAt && now > *deadlines.headersBy) {
    return stopAtLimit(state, "timeout awaiting response headers");
  }
  return 0;
}

bool isFieldValue(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// curl's header list syntax: "Name: value", "Name;" for an empty value, "Name:" to suppress a
// header curl would add by itself.
std::optional<std::string> buildHeaderLines(const HttpRequest& request, HeaderLines& lines) {
  const auto append = [&lines](const std::string& line) {
    lines.reset(curl_slist_append(lines.release(), line.c_str()));
  };
  for (const auto& [name, value] : request.headers) {
    if (!isHttpToken(name)) return "invalid header field name";
    if (!isFieldValue(value)) return "invalid value for header \"" + name + "\"";
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  append("Expect:");
  if (!findHeader(request.headers, "Content-Type")) append("Content-Type:");
  return std::nullopt;
}

void setMethodAndBody(CURL* handle, const HttpRequest& request) {
  const bool sendsBody = !request.body.empty() || request.method == "POST" ||
                         request.method == "PUT" || request.method == "PATCH";
  if (request.method == "HEAD") {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (sendsBody) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "GET" && sendsBody) {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
  }
  // A request sent on a kept-alive connection that the server closed unanswered is sent
  // again by the transfer library. Harmless for a read; for a change (creating a project,
  // transferring it) the platform may already have acted, so changes go out on a connection
  // of their own and are never repeated.
  if (request.method != "GET" && request.method != "HEAD") {
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
  }
}

void setTransport(CURL* handle, const TransferSettings& settings) {
  const TransportLimits& limits = settings.limits;
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, static_cast<long>(limits.keepAlive.count()));
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, static_cast<long>(limits.keepAlive.count()));
  const auto stallSeconds =
      std::max<long>(1, std::chrono::ceil<std::chrono::seconds>(limits.bodyStall).count());
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);

  // Certificates are always checked, against the roots named by SSL_CERT_FILE and
  // SSL_CERT_DIR when set, else the system's.
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO, settings.caFile.c_str());
  }
  if (!settings.caDir.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAPATH, settings.caDir.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, settings.caDir.c_str());
  }

  // An empty proxy text makes curl ignore the proxy environment variables: only the
  // settings decide.
  if (settings.proxy) {
    curl_easy_setopt(handle, CURLOPT_PROXY, settings.proxy->url.c_str());
    if (settings.proxy->hasCredentials()) {
      curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, settings.proxy->user.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD,
                       settings.proxy->password ? settings.proxy->password->c_str() : "");
    }
  } else {
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
  }
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (settings.share != nullptr) {
    curl_easy_setopt(handle, CURLOPT_SHARE, settings.share);
    // The shared pool would keep only five idle connections and close the rest, so
    // transfers running side by side on more threads would each open (and shake hands on) a
    // new connection nearly every time.
    curl_easy_setopt(handle, CURLOPT_MAXCONNECTS, kSharedIdleConnections);
  }
}

// Failures that leave the server no chance to have acted, when they come before the status
// line: the connection refused, reset or closed unanswered, a connect or header timeout.
bool failsBeforeAnswer(CURLcode code, const TransferState& state) {
  if (state.interimStatus >= 200) return false;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:  // the handshake and header limits of onProgress
      return !state.wasAbandoned;
    default:
      return false;
  }
}

HttpResponse failure(const HttpRequest& request, const std::string& detail) {
  HttpResponse response;
  response.status = 500;
  response.error = request.method + " " + urlForDisplay(request.url) + ": " + detail;
  return response;
}

}  // namespace

HttpResponse performTransfer(const HttpRequest& request, const TransferSettings& settings) {
  std::optional<UrlParts> url = parseUrl(request.url);
  if (!url) return failure(request, "the request url is not an absolute url");
  HeaderLines headerLines;
  if (std::optional<std::string> invalid = buildHeaderLines(request, headerLines)) {
    return failure(request, *invalid);
  }
  EasyHandle handle(curl_easy_init());
  if (!handle) return failure(request, "cannot create a transfer handle");

  TransferState state;
  state.handle = handle.get();
  state.limits = &settings.limits;
  RequestDeadlines ownDeadlines = RequestDeadlines::startingAt(Clock::now(), settings.limits);
  state.deadlines = settings.deadlines != nullptr ? settings.deadlines : &ownDeadlines;
  state.abandoned = settings.abandoned;
  state.https = url->scheme == "https";
  char errorText[CURL_ERROR_SIZE] = {};

  CURL* easy = handle.get();
  setTransport(easy, settings);
  // What is left of the request's connection limit; 0 would mean curl's own default.
  const auto connectLeft =
      std::chrono::ceil<std::chrono::milliseconds>(state.deadlines->connectBy - Clock::now());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max<long>(1, connectLeft.count()));
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerLines.get());
  setMethodAndBody(easy, request);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &state);

  state.start = Clock::now();
  const CURLcode code = curl_easy_perform(easy);
  if (code != CURLE_OK) {
    HttpResponse failed =
        failure(request, !state.abortReason.empty() ? state.abortReason
                         : errorText[0] != '\0'     ? std::string(errorText)
                                                    : std::string(curl_easy_strerror(code)));
    failed.unanswered = failsBeforeAnswer(code, state);
    failed.timedOut = code == CURLE_OPERATION_TIMEDOUT || state.limitReached;
    return failed;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response;
  response.status = static_cast<int>(status);
  response.headers = std::move(state.headers);
  response.body = std::move(state.body);
  return response;
}

}  // namespace plyx::net
