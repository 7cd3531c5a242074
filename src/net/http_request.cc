/*
 * Builds outgoing requests and keeps their header lists, where names compare without regard to
 * case, so setting a header replaces every earlier spelling of it. A request is built only from a
 * method that is an HTTP token and a URL that parseUrl accepts. For signing, a request becomes a
 * SignableRequest of method, path, query and headers; afterwards copySignedHeaders brings back
 * only the names the request lacks.
 */
#include "net/http_request.h"

#include <strings.h>

#include <algorithm>

#include "net/url.h"

namespace plyx::net {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  // Sizes are checked first so strncasecmp compares equal lengths: "Host" and "HOST" match, "Host"
  // and "Hosts" do not.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool isHttpToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

void setHeader(HeaderList& headers, std::string_view name, std::string value) {
  // Erasing every match before appending keeps one value per name, now at the end of the list.
  std::erase_if(headers, [&](const auto& header) { return sameName(header.first, name); });
  headers.emplace_back(std::string(name), std::move(value));
}

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<HttpRequest> buildRequest(std::string method, std::string url, std::string body,
                                        std::string* error) {
  if (!isHttpToken(method)) {
    *error = "invalid method \"" + method + "\"";
    return std::nullopt;
  }
  if (!parseUrl(url)) {
    *error = "the request url is not an absolute url";
    return std::nullopt;
  }
  HttpRequest request{std::move(method), std::move(url), {}, std::move(body)};
  request.SetHeader("Content-Type", "application/json");
  return request;
}

SignableRequest toSignableRequest(const HttpRequest& request) {
  SignableRequest signable;
  signable.method = request.method;
  if (std::optional<UrlParts> url = parseUrl(request.url)) {
    signable.path = url->path;
    signable.query = url->query;
  }
  signable.headers = request.headers;
  return signable;
}

void copySignedHeaders(const SignableRequest& signable, HttpRequest& request) {
  for (const auto& [name, value] : signable.headers) {
    if (!findHeader(request.headers, name)) request.headers.emplace_back(name, value);
  }
}

}  // namespace plyx::net
