#pragma once

#include <string>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

/// A token for the platform, fetched from the identity service at most once per process and
/// kept in the token cache until shortly before it expires, under a key derived from the
/// identity host and every credential, so a change of any of them never serves a stale
/// token. Ends the command (exitWithError) when no token can be had.
/// The credentials and the identity service come from the context's settings; the request
/// goes through the context's client.
std::string getToken(const runtime::Context& ctx);

/// How long before the identity service's stated expiry a cached token is given up.
inline constexpr int kTokenSafetyMarginSeconds = 300;

/// Forgets the token of this process; for tests.
void forgetProcessTokenForTesting();

}  // namespace plyx::platform
