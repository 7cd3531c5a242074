#include "net/proxy.h"

#include "net/url.h"

namespace plyx::net {
namespace {

constexpr std::string_view kMask = "************";

[[noreturn]] void formatError(std::string_view text) {
  throw ProxyFormatError(
      "http proxy " + maskProxyText(text) +
      " error, standard format is \"http(s)://username:password@your-proxy:your-port\" \n");
}

// "scheme:" as RFC 3986 writes it: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view prefix) {
  if (prefix.size() < 2 || prefix.back() != ':') return false;
  prefix.remove_suffix(1);
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(prefix.front())) return false;
  for (char c : prefix) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// "scheme://host[:port]" of a parsed proxy URL; any path is irrelevant to a proxy.
std::string addressOf(const UrlParts& url) {
  return url.scheme + "://" + urlAuthority(url);
}

std::optional<ProxyAddress> withoutCredentials(std::string_view text) {
  if (!text.starts_with("http://") && !text.starts_with("https://")) formatError(text);
  std::optional<UrlParts> url = parseUrl(text);
  if (!url) formatError(text);
  return ProxyAddress{addressOf(*url), {}, std::nullopt};
}

std::optional<ProxyAddress> withCredentials(std::string_view text, size_t at) {
  const size_t slashes = text.find("//");
  // The "//" must come before the "@", so "user:pw@//host" is rejected.
  if (slashes == std::string_view::npos || slashes + 2 > at) formatError(text);
  const std::string_view credentials = text.substr(slashes + 2, at - slashes - 2);
  const size_t colon = credentials.find(':');
  if (colon == std::string_view::npos) formatError(text);

  std::string address(text.substr(0, slashes + 2));
  address.append(text.substr(at + 1));
  std::optional<UrlParts> url = parseUrl(address);
  if (!url) formatError(text);

  ProxyAddress proxy{addressOf(*url), std::string(credentials.substr(0, colon)), std::nullopt};
  const std::string_view password = credentials.substr(colon + 1);
  // An empty password, as in "u:@host", stays nullopt rather than becoming an empty string.
  if (!password.empty()) proxy.password = std::string(password);
  return proxy;
}

}  // namespace

std::optional<ProxyAddress> convertProxy(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // The last "@" is the split point, so a password that contains "@" stays whole.
  const size_t at = text.rfind('@');
  if (at == std::string_view::npos) return withoutCredentials(text);
  return withCredentials(text, at);
}

std::string maskProxyText(std::string_view text) {
  const size_t at = text.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  // Only a "//" right after a scheme marks where credentials start; any other "//" may sit
  // inside a password, so everything before the last "@" is masked then.
  const size_t slashes = text.find("//");
  std::string masked;
  if (slashes != std::string_view::npos && slashes + 2 <= at && isScheme(text.substr(0, slashes))) {
    masked = text.substr(0, slashes + 2);
  }
  masked.append(kMask);
  masked.append(text.substr(at));
  return masked;
}

ProxyChoice getHttpProxy(std::string_view scheme, const std::optional<ProxyAddress>& configured) {
  // Only http and https targets use the configured proxy; any other scheme gets no proxy and an
  // error text.
  if (scheme == "http" || scheme == "https") return {configured, {}};
  return {std::nullopt, "not exist Scheme"};
}

}  // namespace plyx::net
