/*
 * Wraps libcurl's URL API to parse, display, split and resolve URLs. Each public function builds
 * its own CURLU handle through parseHandle and holds it in a unique_ptr whose deleter calls
 * curl_url_cleanup, so no state is shared between calls. Every piece of text is read back through
 * part, which copies curl's allocation into a std::string and frees it. Schemes curl does not
 * itself support are accepted, so parsing is not tied to what curl can fetch.
 */
#include "net/url.h"

#include <curl/curl.h>

#include <memory>

namespace plyx::net {
namespace {

// Lets UrlHandle release a handle with curl's own cleanup call on every return path, including the
// early nullptr returns.
struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// CURLU_NON_SUPPORT_SCHEME makes curl parse URLs whose scheme it has no protocol for, so parseUrl
// and resolveReference take any scheme.
constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME;

// An empty result for a part the URL does not have; curl reports those as errors.
std::string part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  // A failed read and a null text both give "", so a part that is absent and a part that is
  // present but empty cannot be told apart here.
  if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string value(text);
  curl_free(text);
  return value;
}

// Returns nullptr both when curl cannot allocate a handle and when the text is not a URL curl
// accepts, so callers treat both cases as "not a URL".
UrlHandle parseHandle(std::string_view url) {
  UrlHandle handle(curl_url());
  if (!handle) return nullptr;
  // curl needs a NUL-terminated string and a string_view need not be one, so the text is copied
  // first.
  const std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK) {
    return nullptr;
  }
  return handle;
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  // curl accepts NUL-free text only; a URL with control characters is never valid.
  for (char c : url) {
    // Rejects bytes 0x00 to 0x1f and DEL. A NUL would otherwise cut the c_str copy short in
    // parseHandle and let a different URL be parsed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  }
  UrlHandle handle = parseHandle(url);
  if (!handle) return std::nullopt;
  UrlParts parts;
  parts.scheme = part(handle.get(), CURLUPART_SCHEME);
  parts.host = part(handle.get(), CURLUPART_HOST);
  // A URL curl parsed but that yields no host, such as one with an empty authority, is refused
  // here. The transport needs both parts.
  if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
  parts.user = part(handle.get(), CURLUPART_USER);
  parts.password = part(handle.get(), CURLUPART_PASSWORD);
  // "https://@host" has an empty user part that curl does not report; look at the authority.
  const std::string_view authority =
      url.substr(0, url.find_first_of("/?#", parts.scheme.size() + 3));
  parts.hasUserInfo = authority.find('@') != std::string_view::npos;
  // Read without CURLU_DEFAULT_PORT, so no port is filled in from the scheme. effectivePort
  // supplies the defaults later.
  parts.port = part(handle.get(), CURLUPART_PORT);
  parts.path = part(handle.get(), CURLUPART_PATH);
  parts.query = part(handle.get(), CURLUPART_QUERY);
  return parts;
}

std::string urlForDisplay(std::string_view url) {
  UrlHandle handle = parseHandle(url);
  if (!handle) return "<invalid url>";
  // Setting a part to nullptr clears it. User, password and the ";options" login part are all
  // dropped before the URL is rebuilt, and the return codes are not checked.
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_OPTIONS, nullptr, 0);
  std::string text = part(handle.get(), CURLUPART_URL);
  // An empty rebuild is treated like a parse failure, so no partial text reaches a log.
  return text.empty() ? "<invalid url>" : text;
}

std::string urlAuthority(const UrlParts& url) {
  // host keeps IPv6 brackets, so "[::1]" with port "8080" gives "[::1]:8080".
  return url.port.empty() ? url.host : url.host + ":" + url.port;
}

std::string effectivePort(const UrlParts& url) {
  if (!url.port.empty()) return url.port;
  if (url.scheme == "https") return "443";
  if (url.scheme == "http") return "80";
  // A scheme other than http and https that has no explicit port gives "".
  return {};
}

std::optional<std::string> resolveReference(std::string_view base, std::string_view reference) {
  UrlHandle handle = parseHandle(base);
  if (!handle) return std::nullopt;
  const std::string text(reference);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), kParseFlags) != CURLUE_OK) {
    return std::nullopt;
  }
  std::string resolved = part(handle.get(), CURLUPART_URL);
  if (resolved.empty()) return std::nullopt;
  return resolved;
}

}  // namespace plyx::net
