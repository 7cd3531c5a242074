#include "platform/notebook/notebook_address.h"

#include "util/percent_encode.h"

namespace plyx::platform {

std::string notebookAddressWithToken(const std::string& url, const std::string& token) {
  // A fragment is not sent to the server, so the query has to stand before it.
  const auto hash = url.find('#');
  const std::string base = url.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
  std::string joint = "?";
  if (base.find('?') != std::string::npos) {
    joint = base.ends_with('?') || base.ends_with('&') ? "" : "&";
  }
  return base + joint + "token=" + util::percentEncode(token) + fragment;
}

}  // namespace plyx::platform
