/*
 * Computes the identity request signature. Signature adds the date header and builds a canonical
 * request from the method, path, query, sorted lower-cased headers and the body's SHA-256. It
 * hashes that into a string to sign together with the scheme, the date and the credential scope.
 * It then signs that string with a key chained through HMACs of the date and scope parts. Signer
 * builds its two date strings once, so every part names the same second. The free helpers wrap the
 * crypto library and throw SigningError when a primitive fails.
 */
#include "net/signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>

namespace plyx::net {
namespace {

constexpr std::string_view kScheme = "VEXA-HMAC-SHA256";
constexpr std::string_view kKeyPrefix = "VEXA";
constexpr std::string_view kScopeRegion = "";
constexpr std::string_view kScopeService = "kestrune";
constexpr std::string_view kScopeTerminator = "vexa_request";

// Floors to whole seconds and formats in UTC through gmtime_r, so the local time zone never
// changes the dates; 32 bytes hold both formats used here.
std::string formatUtc(std::chrono::system_clock::time_point at, const char* format) {
  std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  size_t length = std::strftime(text, sizeof text, format, &utc);
  return std::string(text, length);
}

std::string canonicalName(std::string_view name) {
  // Trims blanks and lowers case, so " Content-Type " and "content-type" count as the same name.
  const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!name.empty() && isBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Lower-cased name -> first value, in byte order of the names.
std::map<std::string, std::string> signedHeaders(const SignableRequest& request) {
  std::map<std::string, std::string> headers;
  // emplace does not overwrite, so a name given twice keeps its first value. The map's order is
  // the byte order that both header strings depend on.
  for (const auto& [name, value] : request.headers) headers.emplace(canonicalName(name), value);
  return headers;
}

}  // namespace

Signer::Signer(std::chrono::system_clock::time_point signTime)
    : longDate_(formatUtc(signTime, "%Y%m%dT%H%M%SZ")), shortDate_(formatUtc(signTime, "%Y%m%d")) {}

std::string Signer::Signature(SignableRequest& request, std::string_view accessKeyId,
                              std::string_view secretKey, std::string_view body) const {
  // Added before the canonical request is built, so the date header is covered by the signature
  // and listed among the signed headers.
  request.headers.emplace_back(kDateHeader, longDate_);
  std::string stringToSign = buildStringToSign(buildCanonicalRequest(request, body));
  std::string signature = buildSignature(secretKey, stringToSign);
  std::string result(kScheme);
  // The Credential part is the access key id followed by the same scope that goes into the string
  // to sign.
  result.append(" Credential=").append(accessKeyId).append("/").append(buildCredentialString());
  result.append(", SignedHeaders=").append(buildSignedHeadersString(request));
  result.append(", Signature=").append(signature);
  return result;
}

std::string Signer::buildCanonicalRequest(const SignableRequest& request,
                                          std::string_view body) const {
  std::string canonical = request.method;
  canonical.append("\n").append(request.path).append("/");
  canonical.append("\n").append(request.query);
  canonical.append("\n").append(buildCanonicalHeaders(request));
  canonical.append("\n").append(buildSignedHeadersString(request));
  canonical.append("\n").append(hexEncode(makeSha256(body)));
  return canonical;
}

std::string Signer::buildStringToSign(std::string_view canonicalRequest) const {
  std::string text(kScheme);
  text.append("\n").append(longDate_);
  text.append("\n").append(buildCredentialString());
  text.append("\n").append(hexEncode(makeSha256(canonicalRequest)));
  return text;
}

std::string Signer::buildCredentialString() const {
  std::string scope = shortDate_;
  scope.append("/").append(kScopeRegion);
  scope.append("/").append(kScopeService);
  scope.append("/").append(kScopeTerminator);
  return scope;
}

std::string Signer::buildSignature(std::string_view secretKey,
                                   std::string_view stringToSign) const {
  // Each HMAC output becomes the key of the next step: first the prefix plus the secret, then the
  // short date, region, service and terminator, and last the string to sign.
  std::string rootKey(kKeyPrefix);
  rootKey.append(secretKey);
  std::string key = makeHmac(rootKey, shortDate_);
  key = makeHmac(key, kScopeRegion);
  key = makeHmac(key, kScopeService);
  key = makeHmac(key, kScopeTerminator);
  return hexEncode(makeHmac(key, stringToSign));
}

std::string buildCanonicalHeaders(const SignableRequest& request) {
  std::string lines;
  for (const auto& [name, value] : signedHeaders(request)) {
    // A line feed inside a value becomes a blank, so the value cannot add a line to the canonical
    // text.
    std::string flat = value;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    lines.append(name).append(":").append(flat).append("\n");
  }
  return lines;
}

std::string buildSignedHeadersString(const SignableRequest& request) {
  std::string names;
  for (const auto& entry : signedHeaders(request)) {
    // The separator goes only between names, so "content-type" and "host" give
    // "content-type;host".
    if (!names.empty()) names.append(";");
    names.append(entry.first);
  }
  return names;
}

std::string makeHmac(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // HMAC() rejects a null data pointer even for zero bytes.
  static const unsigned char kNothing = 0;
  // An empty view may have a null data pointer, so the address of a static byte is passed in its
  // place; the length passed stays zero.
  const unsigned char* bytes =
      data.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(data.data());
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes, data.size(), digest,
           &length) == nullptr) {
    throw SigningError("compute HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string makeSha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw SigningError("compute SHA-256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string hexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High nibble first, so the byte 0xab becomes "ab".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace plyx::net
