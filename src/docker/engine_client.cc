/*
 * Sends image operations to the container engine's HTTP API through libcurl. Each public operation
 * checks its reference with imagePath, builds a versioned path with escaped query values and makes
 * one call to request. request sets up a fresh handle for the endpoint's socket or TLS files and
 * sends the answer body to the caller's sink on a 2xx status, or collects it so refuse can turn it
 * into an EngineError. apiVersion settles the version once per client, at most with one
 * unversioned GET /_ping whose Api-Version header onHeader captures.
 */
#include "docker/engine_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "util/clipped_text.h"
#include "util/json_text.h"

namespace plyx::docker {
namespace {

// These deleters let unique_ptr free the handle and the header list on every way out of request,
// throws included.
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks of one request share.
struct Transfer {
  // onBody uses the handle to read the status that has already arrived while the body is still
  // coming in.
  CURL* handle = nullptr;
  const StreamSink* sink = nullptr;
  std::string body;
  // Only the ping sets this; onHeader writes the header's value through it.
  std::string* apiVersionHeader = nullptr;
  // An exception from the sink is kept here so it never crosses the C callback; request rethrows
  // it after curl_easy_perform returns.
  std::exception_ptr sinkFailure;
};

long statusOf(CURL* handle) {
  // Stays 0 when curl has no response code to report.
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// A success answer goes to the sink as it arrives; an error answer is collected for its
// message.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  const long status = statusOf(transfer.handle);
  // The headers, and so the status, arrive before any body bytes. Without a sink, or on an error
  // status, the whole body is collected for refuse.
  if (transfer.sink == nullptr || status < 200 || status >= 300) {
    transfer.body.append(data, length);
    return length;
  }
  try {
    (*transfer.sink)(std::string_view(data, length));
  } catch (...) {
    transfer.sinkFailure = std::current_exception();
    // Returning fewer bytes than were given makes curl abort with a write error. request then
    // rethrows sinkFailure before it looks at that code.
    return 0;
  }
  return length;
}

// Called once for each header line, the status line and the closing blank line included. The name
// matches in any case, so "API-Version: 1.41\r\n" yields "1.41".
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  constexpr std::string_view kName = "api-version:";
  // A line no longer than the name cannot carry a value.
  if (transfer.apiVersionHeader != nullptr && line.size() > kName.size()) {
    std::string name(line.substr(0, kName.size()));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == kName) {
      line.remove_prefix(kName.size());
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
      }
      *transfer.apiVersionHeader = std::string(line);
    }
  }
  // Returning the full length lets the transfer go on.
  return size * count;
}

// Image names travel in the request path. Only the characters of image references and IDs
// are taken, and no "." or ".." segment, so a typed name cannot reach another endpoint of the
// engine.
std::string imagePath(const std::string& reference) {
  // For example, "repo/app:1.0" gives "/images/repo/app:1.0", "a/../b" is refused for its ".."
  // segment and "a+b" becomes "/images/a%2Bb".
  const auto allowed = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
           c == ':' || c == '/' || c == '@' || c == '+';
  };
  bool valid = !reference.empty() && reference.front() != '/';
  for (char c : reference) valid = valid && allowed(c);
  std::size_t start = 0;
  while (valid) {
    const std::size_t slash = reference.find('/', start);
    const std::string segment = reference.substr(start, slash - start);
    // An empty segment catches "a//b" and a trailing "/".
    if (segment.empty() || segment == "." || segment == "..") valid = false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (!valid) throw EngineError("invalid reference format: " + reference);
  std::string path;
  for (char c : reference) {
    if (c == '+') {
      path += "%2B";
    } else {
      path += c;
    }
  }
  return "/images/" + path;
}

std::string queryValue(const std::string& text) {
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size())), curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

/// Repository and tag of a reference: the tag follows the last ":" after the last "/"
/// ("latest" when there is none).
std::pair<std::string, std::string> splitTag(const std::string& reference) {
  const auto colon = reference.rfind(':');
  const auto slash = reference.rfind('/');
  // "host:5000/app" has its last colon before the last slash, so it gives {"host:5000/app",
  // "latest"}. "host:5000/app:v2" gives {"host:5000/app", "v2"}.
  if (colon == std::string::npos || (slash != std::string::npos && colon < slash)) {
    return {reference, "latest"};
  }
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

// "1.41" < "1.9" must not hold: versions compare part by part.
bool olderVersion(const std::string& a, const std::string& b) {
  int aMajor = 0, aMinor = 0, bMajor = 0, bMinor = 0;
  // A part missing from the text stays 0, so "2" reads as 2.0. With "1.41" and "1.9", 41 > 9 makes
  // "1.9" the older.
  std::sscanf(a.c_str(), "%d.%d", &aMajor, &aMinor);
  std::sscanf(b.c_str(), "%d.%d", &bMajor, &bMinor);
  return aMajor != bMajor ? aMajor < bMajor : aMinor < bMinor;
}

}  // namespace

EngineClient::EngineClient(EngineEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

EngineClient newDockerCli() {
  // Reads the environment now and may throw EngineSetupError, but contacts nothing.
  return EngineClient(engineEndpointFromEnvironment());
}

const std::string& EngineClient::apiVersion() {
  // If the ping throws, the flag stays unset and the next operation tries again.
  std::call_once(negotiated_, [this] {
    if (!endpoint_.apiVersion.empty()) {
      version_ = endpoint_.apiVersion;
      return;
    }
    std::string offered;
    // The ping goes out unversioned, because a versioned request would call apiVersion again from
    // inside call_once. Its status is not checked; only the header counts.
    request("GET", "/_ping", false, "", nullptr, &offered);
    // An engine that names no version speaks the oldest one clients may assume.
    version_ = offered.empty() ? "1.24" : offered;
    // An engine offering "1.43" is held to "1.41"; one offering "1.40" keeps it.
    if (olderVersion(kMaxApiVersion, version_)) version_ = kMaxApiVersion;
  });
  return version_;
}

EngineClient::Answer EngineClient::request(const std::string& method, const std::string& path,
                                           bool versioned, const std::string& auth,
                                           const StreamSink* sink, std::string* apiVersionHeader) {
  const std::string url = endpoint_.baseUrl + (versioned ? "/v" + apiVersion() : "") + path;
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) throw EngineError("cannot create a transfer handle");
  CURL* easy = handle.get();
  Transfer transfer{.handle = easy, .sink = sink, .apiVersionHeader = apiVersionHeader};
  // Zero-filled, so an empty buffer means curl wrote no text of its own.
  char errorText[CURL_ERROR_SIZE] = {};

  std::unique_ptr<curl_slist, ListDeleter> headers;
  const auto add = [&headers](const std::string& line) {
    // release hands the list to curl_slist_append, and the head it returns goes back into the
    // unique_ptr.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  // An empty "Expect:" removes the header curl would otherwise add.
  add("Expect:");
  add("Content-Type: application/json");
  // The authentication value goes only into this header, never into any error text.
  if (!auth.empty()) add("X-Registry-Auth: " + auth);

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
  // The engine is reached directly, never through a proxy of the environment.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  // Over a socket the URL's "localhost" only names the host. The connection itself goes through
  // the socket path.
  if (!endpoint_.socketPath.empty()) {
    curl_easy_setopt(easy, CURLOPT_UNIX_SOCKET_PATH, endpoint_.socketPath.c_str());
  }
  // engineEndpointFrom sets caFile only for https, together with the certificate and key.
  if (!endpoint_.caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, endpoint_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_SSLCERT, endpoint_.certFile.c_str());
    curl_easy_setopt(easy, CURLOPT_SSLKEY, endpoint_.keyFile.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  // POST is sent with an empty body of size 0. Methods other than GET and POST, such as DELETE, go
  // through CUSTOMREQUEST.
  if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  } else if (method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

  const CURLcode code = curl_easy_perform(easy);
  // A failure in the sink comes first, because it caused the write error that the code reports.
  if (transfer.sinkFailure) std::rethrow_exception(transfer.sinkFailure);
  if (code != CURLE_OK) {
    // Over a socket, the transfer library's own text would name a "localhost port 80" that
    // plays no part.
    const bool ownText = errorText[0] != '\0' && endpoint_.socketPath.empty();
    throw EngineError("cannot reach the container engine at " + endpoint_.host + ": " +
                      (ownText ? errorText : curl_easy_strerror(code)));
  }
  // The body is empty when the sink has taken it.
  return {statusOf(easy), std::move(transfer.body)};
}

// An engine JSON "message" wins. The EngineError thrown inside the try is not a json exception, so
// it passes the catch. Otherwise the clipped body is used, without trailing newlines, or "the
// engine answered status 404" when it is empty.
void EngineClient::refuse(const Answer& answer) const {
  try {
    const auto json = util::parseJson(answer.body);
    if (json.is_object() && json.contains("message") && json["message"].is_string()) {
      throw EngineError(json["message"].get<std::string>());
    }
  } catch (const nlohmann::json::exception&) {
  }
  std::string text = util::clippedText(answer.body);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  throw EngineError(text.empty() ? "the engine answered status " + std::to_string(answer.status)
                                 : text);
}

namespace {
bool succeeded(long status) {
  return status >= 200 && status < 300;
}
}  // namespace

// The target is checked even though only its parts are sent, escaped, in the query: "repo/app:v2"
// gives repo=repo%2Fapp&tag=v2.
void EngineClient::ImageTag(const std::string& source, const std::string& target) {
  const std::string from = imagePath(source);
  imagePath(target);
  const auto [repository, tag] = splitTag(target);
  const Answer answer = request(
      "POST", from + "/tag?repo=" + queryValue(repository) + "&tag=" + queryValue(tag), true);
  if (!succeeded(answer.status)) refuse(answer);
}

void EngineClient::ImagePush(const std::string& reference, const std::string& auth,
                             const StreamSink& sink) {
  const auto [repository, tag] = splitTag(reference);
  // Only the repository goes into the path; the tag goes into the query. "reg:5000/app:v1" gives
  // /images/reg:5000/app/push?tag=v1.
  streamed("POST", imagePath(repository) + "/push?tag=" + queryValue(tag), auth, sink);
}

void EngineClient::ImagePull(const std::string& reference, const std::string& auth,
                             const StreamSink& sink) {
  // The whole reference is checked, though it travels only in the query.
  imagePath(reference);
  const auto [repository, tag] = splitTag(reference);
  streamed("POST", "/images/create?fromImage=" + queryValue(repository) + "&tag=" + queryValue(tag),
           auth, sink);
}

void EngineClient::streamed(const std::string& method, const std::string& path,
                            const std::string& auth, const StreamSink& sink) {
  const Answer answer = request(method, path, true, auth, &sink);
  if (!succeeded(answer.status)) refuse(answer);
}

void EngineClient::ImageRemove(const std::string& reference) {
  const Answer answer = request("DELETE", imagePath(reference) + "?force=1&noprune=1", true);
  if (!succeeded(answer.status)) refuse(answer);
}

}  // namespace plyx::docker
