#pragma once

#include <functional>
#include <string>

#include "net/http_request.h"

namespace plyx::platform {

/// Authenticated calls to the platform: a token (see GetToken), the standard headers, the
/// process-wide client. The status is not judged here; a transport failure comes back as
/// status 500 with `error` "send request failed <cause>". A malformed proxy setting ends the
/// command with the proxy format message on standard output and status 1.
net::HttpResponse httpsGet(const std::string& url);
net::HttpResponse httpsPost(const std::string& url, std::string body);
/// `contentType`, when not empty, replaces "application/json".
net::HttpResponse httpsPut(const std::string& url, std::string body,
                           const std::string& contentType = "");
net::HttpResponse httpsDelete(const std::string& url);
/// DELETE with extra headers (which replace standard ones of the same name).
net::HttpResponse httpsDeleteWithHeaders(const std::string& url, const net::HeaderList& headers);

/// GET with extra headers (which replace standard ones of the same name).
net::HttpResponse httpsGetWithHeaders(const std::string& url, const net::HeaderList& headers);

/// Runs a send, turning a malformed proxy setting into the end of the command.
net::HttpResponse sendThroughProxyCheck(const std::function<net::HttpResponse()>& send);

}  // namespace plyx::platform
