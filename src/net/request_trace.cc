/*
 * Builds the debug trace text for one exchange so that it can be printed without showing secrets.
 * tracedAddress runs a URL through urlForDisplay, drops the fragment and masks the values of query
 * parameters whose names look secret. traceLine joins the method, the traced addresses, the
 * outcome, the duration and both body sizes into one newline-ended line.
 */
#include "net/request_trace.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "net/url.h"

namespace plyx::net {
namespace {

constexpr const char* kHidden = "****";

// Parts of parameter names that carry secrets in the services plyx talks to and in the
// usual signed-address schemes; "sk" counts only as the whole name ("task" is no secret).
constexpr std::array<std::string_view, 8> kSecretNameParts = {
    "token", "sign", "password", "passwd", "secret", "key", "credential", "auth"};

// Matches without regard to case and by substring, so "X-Api-Key" and "access_token" both count as
// secret, and so does any longer name that only contains a part, such as "monkey"; only "sk" must
// match the whole name.
bool namesSecret(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "sk" ||
         std::any_of(kSecretNameParts.begin(), kSecretNameParts.end(),
                     [&](std::string_view part) { return lower.find(part) != std::string::npos; });
}

std::string redactedParameter(std::string_view pair) {
  const auto eq = pair.find('=');
  // A pair without "=" is kept as it is, even when its name looks secret, because there is no
  // value to hide; "token=abc" becomes "token=****".
  if (eq == std::string_view::npos || !namesSecret(pair.substr(0, eq))) return std::string(pair);
  return std::string(pair.substr(0, eq + 1)) + kHidden;
}

std::string redactedQuery(std::string_view query) {
  std::string out;
  // Splits at every "&" and keeps empty pieces, so "a=1&&key=2" becomes "a=1&&key=****" with its
  // separators unchanged.
  for (auto amp = query.find('&'); amp != std::string_view::npos; amp = query.find('&')) {
    out += redactedParameter(query.substr(0, amp)) + '&';
    query.remove_prefix(amp + 1);
  }
  return out + redactedParameter(query);
}

}  // namespace

std::string tracedAddress(std::string_view url) {
  std::string shown = urlForDisplay(url);
  const auto hash = shown.find('#');
  // The fragment is cut first so that a "?" inside it is not taken for the start of the query.
  if (hash != std::string::npos) shown.erase(hash);
  const auto question = shown.find('?');
  if (question == std::string::npos) return shown;
  return shown.substr(0, question + 1) +
         redactedQuery(std::string_view(shown).substr(question + 1));
}

std::string traceLine(const HttpRequest& request, const HttpResponse& response,
                      std::chrono::milliseconds duration,
                      const std::optional<ProxyAddress>& proxy) {
  std::string line = "debug: " + request.method + " " + tracedAddress(request.url);
  if (proxy) line += " via " + tracedAddress(proxy->url);
  // A transport failure shows its error text instead of a status, for example " failed (timeout)"
  // in place of " -> 200".
  line += response.failed() ? " failed (" + response.error + ")"
                            : " -> " + std::to_string(response.status);
  line += " in " + std::to_string(duration.count()) + " ms, sent " +
          std::to_string(request.body.size()) + " bytes, received " +
          std::to_string(response.body.size()) + " bytes\n";
  return line;
}

}  // namespace plyx::net
