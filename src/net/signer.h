#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plyx::net {

// Error style: a failing hash or HMAC primitive throws SigningError; no other step can fail.
// Messages never carry key material.

/// A hash or HMAC primitive of the crypto library failed; the request must not be sent.
class SigningError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The parts of an outgoing request that the signature covers. The HTTP layer fills it and
/// copies the headers back after signing, since signing adds the date header.
struct SignableRequest {
  std::string method;
  /// URL path without the query, e.g. "/v3/auth/tokens".
  std::string path;
  /// Raw query text without "?", signed exactly as it will be sent.
  std::string query;
  /// Headers in the order they were added; a name given twice keeps its first value.
  std::vector<std::pair<std::string, std::string>> headers;
};

/// Name of the header that carries the signing time.
inline constexpr std::string_view kDateHeader = "X-Vexa-Date";
/// Name of the header that carries the result of Signer::Signature.
inline constexpr std::string_view kSignatureHeader = "X-Identity-Sign";

/// Signs identity requests with the chained HMAC-SHA256 scheme the identity service checks
/// by recomputing it. The signing time is fixed at construction so that the date header,
/// the scope and the signature all name the same second.
class Signer {
 public:
  /// `signTime` is normally now; tests pass a fixed instant.
  explicit Signer(std::chrono::system_clock::time_point signTime);

  /// Adds the date header to `request` and returns the value for kSignatureHeader. `body`
  /// must be the exact bytes that will be sent. Throws SigningError.
  std::string Signature(SignableRequest& request, std::string_view accessKeyId,
                        std::string_view secretKey, std::string_view body) const;

  /// UTC "YYYYMMDDThhmmssZ".
  const std::string& longDate() const { return longDate_; }
  /// UTC "YYYYMMDD".
  const std::string& shortDate() const { return shortDate_; }

  std::string buildCanonicalRequest(const SignableRequest& request, std::string_view body) const;
  std::string buildStringToSign(std::string_view canonicalRequest) const;
  /// The credential scope: short date, empty region, service and terminator joined by "/".
  std::string buildCredentialString() const;
  /// Lower-case hex HMAC over `stringToSign` with the key derived from `secretKey`.
  std::string buildSignature(std::string_view secretKey, std::string_view stringToSign) const;

 private:
  std::string longDate_;
  std::string shortDate_;
};

/// One "name:value" line per distinct lower-cased name, sorted by byte value, each ended by
/// LF; line breaks inside a value become blanks.
std::string buildCanonicalHeaders(const SignableRequest& request);
/// The distinct lower-cased header names, sorted by byte value, joined with ";".
std::string buildSignedHeadersString(const SignableRequest& request);

/// Raw HMAC-SHA256 of `data` under `key`. Throws SigningError.
std::string makeHmac(std::string_view key, std::string_view data);
/// Raw SHA-256 of `data`. Throws SigningError.
std::string makeSha256(std::string_view data);
/// Lower-case hexadecimal, two digits per byte.
std::string hexEncode(std::string_view bytes);

}  // namespace plyx::net
