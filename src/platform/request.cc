/*
 * Sends authenticated HTTP calls to the platform: every public verb forwards to one helper that
 * reads the token, builds the request, sets the headers and sends it through the proxy check with
 * a new client. A request that cannot be built or sent comes back as a response carrying an error
 * text, while a malformed proxy setting is turned into cli::ExitRequest.
 */
#include "platform/request.h"

#include "cli/exit_error.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "net/proxy.h"
#include "platform/token.h"
#include "util/logger.h"

namespace plyx::platform {
namespace {

net::HttpResponse send(const char* method, const std::string& url, std::string body,
                       const std::string& contentType, const net::HeaderList& extra) {
  const std::string token = GetToken(config::UserConfigIns);
  std::string error;
  auto request = net::BuildRequest(method, url, std::move(body), &error);
  // When building fails no network call is made; the returned response carries the error text.
  if (!request) {
    log::Error("request failed, error is ", error);
    net::HttpResponse failed;
    failed.error = "request failed, error is " + error;
    return failed;
  }
  net::addRequestHeader(*request, token);
  if (!contentType.empty()) request->SetHeader("Content-Type", contentType);
  // Extra headers are set last, so one with the name of a standard header or Content-Type replaces
  // it.
  for (const auto& [name, value] : extra) request->SetHeader(name, value);
  // The request is moved into the send, so the lambda must run only once.
  auto response = sendThroughProxyCheck(
      [&] { return net::SendRequest(net::NewClient(), std::move(*request), ""); });
  if (response.failed()) response.error = "send request failed " + response.error;
  return response;
}

}  // namespace

net::HttpResponse sendThroughProxyCheck(const std::function<net::HttpResponse()>& sendOnce) {
  try {
    return sendOnce();
  } catch (const net::ProxyFormatError& e) {
    throw cli::ExitRequest(e.status(), "", e.text());
  }
}

net::HttpResponse httpsGet(const std::string& url) { return send("GET", url, "", "", {}); }

net::HttpResponse httpsPost(const std::string& url, std::string body) {
  return send("POST", url, std::move(body), "", {});
}

net::HttpResponse httpsPut(const std::string& url, std::string body,
                           const std::string& contentType) {
  return send("PUT", url, std::move(body), contentType, {});
}

net::HttpResponse httpsDelete(const std::string& url) { return send("DELETE", url, "", "", {}); }

net::HttpResponse httpsDeleteWithHeaders(const std::string& url, const net::HeaderList& headers) {
  return send("DELETE", url, "", "", headers);
}

net::HttpResponse httpsGetWithHeaders(const std::string& url, const net::HeaderList& headers) {
  return send("GET", url, "", "", headers);
}

}  // namespace plyx::platform
