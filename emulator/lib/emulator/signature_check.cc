/*
 * Verifies a recorded request's signature header against the access key named in its body.
 * checkAccessKeySignature checks, in order: the header is present and well formed, it names that
 * access key, a user owns the key, and the signing time is within the allowed clock skew. It then
 * rebuilds the signed request from the listed headers and recomputes the signature with the user's
 * secret key. A failure returns no user with a reason; success returns the user and an empty
 * reason.
 */
#include "emulator/signature_check.h"

#include <openssl/crypto.h>
#include <strings.h>

#include <chrono>
#include <sstream>
#include <vector>

#include "emulator/time_text.h"
#include "net/signer.h"

namespace emulator {
namespace {

constexpr std::string_view kCredentialPrefix = "VEXA-HMAC-SHA256 Credential=";

struct SignatureHeader {
  std::string accessKeyId;
  std::string signedHeaders;
};

// The text must be the prefix, then a credential whose part before the first slash is the access
// key id, then ", SignedHeaders=" and ", Signature=". The signed header list is the text between
// those two markers; anything else gives nothing.
std::optional<SignatureHeader> parseSignatureHeader(std::string_view text) {
  if (!text.starts_with(kCredentialPrefix)) return std::nullopt;
  text.remove_prefix(kCredentialPrefix.size());
  auto comma = text.find(", SignedHeaders=");
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view credential = text.substr(0, comma);
  // 16 is the length of ", SignedHeaders=".
  std::string_view rest = text.substr(comma + 16);
  auto signature = rest.find(", Signature=");
  if (signature == std::string_view::npos) return std::nullopt;
  auto slash = credential.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return SignatureHeader{std::string(credential.substr(0, slash)),
                         std::string(rest.substr(0, signature))};
}

// Splits on ';', e.g. "host;x-vexa-date" gives host and x-vexa-date.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream stream(list);
  for (std::string name; std::getline(stream, name, ';');) names.push_back(name);
  return names;
}

bool sameText(const std::string& left, const std::string& right) {
  // CRYPTO_memcmp needs equal lengths, hence the size test first; its time does not depend on
  // where the texts differ.
  return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

}  // namespace

SignatureCheck checkAccessKeySignature(const RecordedRequest& request, std::string_view accessKeyId,
                                       const State& state,
                                       std::chrono::system_clock::time_point now) {
  std::string received = request.header(plyx::net::kSignatureHeader);
  if (received.empty()) return {std::nullopt, "the request carries no signature"};
  auto parsed = parseSignatureHeader(received);
  if (!parsed) return {std::nullopt, "the signature header is malformed"};
  if (parsed->accessKeyId != accessKeyId) {
    return {std::nullopt, "the signature names another access key than the request body"};
  }
  std::optional<User> user = state.userByAccessKey(accessKeyId);
  if (!user) return {std::nullopt, "the access key is unknown"};

  auto signTime = parseLongDate(request.header(plyx::net::kDateHeader));
  if (!signTime) return {std::nullopt, "the request carries no valid signing time"};
  // The difference is taken in either direction, so a signing time too far in the future is
  // refused too.
  auto skew = now > *signTime ? now - *signTime : *signTime - now;
  if (skew > state.settings().allowedClockSkew) {
    return {std::nullopt, "the signing time is too far from the server time"};
  }

  // Rebuild the request from the headers the client says it signed; the signer adds the
  // date header itself.
  plyx::net::SignableRequest signable{request.method, request.path, request.query, {}};
  for (const auto& name : splitNames(parsed->signedHeaders)) {
    if (name == "x-vexa-date") continue;
    bool present = false;
    for (const auto& [key, value] : request.headers) {
      // Names are matched without regard to case and only the first match is taken. The name as
      // spelled in the signed list is what goes into the rebuilt request.
      if (key.size() == name.size() && strncasecmp(key.c_str(), name.c_str(), name.size()) == 0) {
        signable.headers.emplace_back(name, value);
        present = true;
        break;
      }
    }
    if (!present) return {std::nullopt, "a signed header is missing from the request"};
  }
  plyx::net::Signer signer(*signTime);
  std::string expected = signer.Signature(signable, accessKeyId, user->secretKey, request.body);
  // The result is compared with the whole received header value, so only the signer's complete
  // header text matches.
  if (!sameText(expected, received)) return {std::nullopt, "the signature does not match"};
  return {user, {}};
}

}  // namespace emulator
