#pragma once

#include <optional>
#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A token for the platform, fetched from the identity service at most once per process and
/// kept in the token cache until shortly before it expires, under a key derived from the
/// identity host and every credential, so a change of any of them never serves a stale
/// token. Ends the command (runtime::fail) when no token can be had.
/// The credentials and the identity service come from the context's settings; the request
/// goes through the context's client.
std::string getToken(const runtime::Context& ctx);

/// After the platform answered 401 to a request that carried `refused`: when that token came
/// from the cache (or from an earlier run through it), drops it from the process and the cache
/// folder and returns a fresh one from the identity service, which is also cached. Nothing
/// when `refused` was itself fresh from the identity service: the refusal then stands. Ends
/// the command as getToken does when no token can be had.
std::optional<std::string> renewToken(const runtime::Context& ctx, const std::string& refused);

/// For shell completion, before its first request: from now on this process asks the
/// identity service at most once, for a first token when no live one is cached or in place of
/// a cached one the platform refused. A token request that fails or is refused is not made
/// again, and a token refused after that one request stays refused.
void askIdentityServiceAtMostOnce();

/// How long before the identity service's stated expiry a cached token is given up.
inline constexpr int kTokenSafetyMarginSeconds = 300;

/// Forgets the token of this process; for tests.
void forgetProcessTokenForTesting();

}  // namespace plyx::platform
