#pragma once

#include <string>

namespace plyx::platform {

/// The address at which a notebook opens with its access token: the token percent-encoded
/// and joined with "&" when the address already carries a query, "?" otherwise, in front of
/// any fragment. Cannot fail.
std::string notebookAddressWithToken(const std::string& url, const std::string& token);

}  // namespace plyx::platform
