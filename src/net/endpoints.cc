/*
 * Turns a service word and a region into the host name that requests go to, and checks region and
 * endpoint settings before they are used. The four host suffixes sit in one process-wide store
 * behind a mutex. get takes a copy of the suffixes and picks one by rule: partner regions take the
 * partner suffix, two fixed region and service pairs take their own, and everything else takes the
 * public one. resolveServiceHost is the entry point: a non-empty override is validated and
 * returned as given, otherwise the region is validated and passed to get.
 */
#include "net/endpoints.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "util/logger.h"

namespace plyx::net {
namespace {

// get matches regions against this list by exact comparison; a region listed here takes the
// partner suffix whatever the service.
constexpr std::array<std::string_view, 3> kPartnerRegions = {"ae-ad-1", "ae-ad-2", "ae-dxb-1"};

std::mutex suffixMutex;
// A function-local static, so the store is built on first use; every read and write of it goes
// through suffixMutex.
HostSuffixes& suffixStore() {
  static HostSuffixes suffixes;
  return suffixes;
}

// For example "plyx", "cn-north-7" and "cloud.example.com" give
// "plyx.cn-north-7.cloud.example.com".
std::string join(std::string_view service, std::string_view region, std::string_view suffix) {
  std::string host(service);
  host.append(".").append(region).append(".").append(suffix);
  return host;
}

std::string partnerRule(std::string_view service, std::string_view region,
                        const HostSuffixes& suffixes) {
  return join(service, region, suffixes.partnerSuffix);
}

// The special cases are checked before the fallback, so any new case must go above the last
// return.
std::string defaultRule(std::string_view service, std::string_view region,
                        const HostSuffixes& suffixes) {
  if (region == "cn-north-213" &&
      (service == kPlatformService || service == kObjectStorageService)) {
    return join(service, region, suffixes.dedicatedSuffix);
  }
  if (region == "cn-north-7" && service == kObjectStorageService) {
    return join(service, region, suffixes.siteSuffix);
  }
  return join(service, region, suffixes.publicSuffix);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isLetter(char c) {
  return isLower(c) || (c >= 'A' && c <= 'Z');
}

// The length check keeps the text to five digits before stoi runs, so "99999" passes it and then
// fails the range, and "0" fails the range too.
bool isPort(std::string_view text) {
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit)) {
    return false;
  }
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

// Dot-separated labels of letters, digits and "-", none empty or starting with "-"; this
// also admits dotted IPv4 addresses.
bool isHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  size_t start = 0;
  while (true) {
    // Past the last dot, find gives npos and min clamps it to the end, so the last label runs to
    // the end of the text.
    const size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view label = text.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-') return false;
    const bool valid = std::all_of(label.begin(), label.end(),
                                   [](char c) { return isLetter(c) || isDigit(c) || c == '-'; });
    if (!valid) return false;
    if (dot == text.size()) return true;
    start = dot + 1;
  }
}

bool isIpv6(std::string_view text) {
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

// For "[::1]:8080" the bracketed part is "::1" and the rest is ":8080"; for "a:b:c" the host is
// "a" and the rest ":b:c" fails the port check.
bool isHostWithPort(std::string_view endpoint) {
  std::string_view rest;
  if (endpoint.starts_with('[')) {
    const size_t close = endpoint.find(']');
    if (close == std::string_view::npos || !isIpv6(endpoint.substr(1, close - 1))) return false;
    rest = endpoint.substr(close + 1);
  } else {
    const size_t colon = endpoint.find(':');
    if (!isHostName(endpoint.substr(0, colon))) return false;
    if (colon != std::string_view::npos) rest = endpoint.substr(colon);
  }
  return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
}

}  // namespace

void setHostSuffixes(HostSuffixes suffixes) {
  std::lock_guard lock(suffixMutex);
  suffixStore() = std::move(suffixes);
}

// Returns a copy taken under the lock, so the caller keeps a consistent set even if
// setHostSuffixes runs meanwhile.
HostSuffixes hostSuffixes() {
  std::lock_guard lock(suffixMutex);
  return suffixStore();
}

std::string get(std::string_view service, std::string_view region) {
  const HostSuffixes suffixes = hostSuffixes();
  const bool partner =
      std::find(kPartnerRegions.begin(), kPartnerRegions.end(), region) != kPartnerRegions.end();
  std::string host =
      partner ? partnerRule(service, region, suffixes) : defaultRule(service, region, suffixes);
  log::info("get endpoint:" + host);
  return host;
}

void validateRegion(std::string_view region) {
  const bool valid = !region.empty() && std::all_of(region.begin(), region.end(), [](char c) {
    return isLower(c) || isDigit(c) || c == '-';
  });
  if (!valid) {
    throw EndpointConfigError(
        "the \"region\" setting is not a valid region, it may hold only lower-case letters, "
        "digits and \"-\"");
  }
}

void validateEndpointOverride(std::string_view settingKey, std::string_view endpoint) {
  if (!isHostWithPort(endpoint)) {
    throw EndpointConfigError("the \"" + std::string(settingKey) +
                              "\" setting is not a valid endpoint, it must be a host name or "
                              "address with an optional \":port\"");
  }
}

// When an override is given, the region is neither validated nor used.
std::string resolveServiceHost(std::string_view service, std::string_view overrideKey,
                               std::string_view overrideValue, std::string_view region) {
  if (!overrideValue.empty()) {
    validateEndpointOverride(overrideKey, overrideValue);
    return std::string(overrideValue);
  }
  validateRegion(region);
  return get(service, region);
}

}  // namespace plyx::net
