#pragma once

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "emulator/http.h"
#include "emulator/token_store.h"

namespace emulator {

enum class Access {
  /// Served to anyone: the identity and control routes.
  Open,
  /// Needs a valid "X-Auth-Token"; the first capture of the pattern is the platform id.
  Platform,
};

/// One request as a route handler sees it.
struct Call {
  const httplib::Request& request;
  /// The capture groups of the route pattern, in order.
  std::vector<std::string> params;
  /// The token's session; set for Access::Platform routes.
  std::optional<Session> session;
};

using RouteHandler = std::function<void(const Call&, httplib::Response&)>;

struct Route {
  std::string method;
  std::regex pattern;
  Access access;
  RouteHandler handler;
};

/// The route table. Filled by the route groups before the server starts, read-only after.
class Router {
 public:
  /// `pattern` is an ECMAScript expression matched against the whole decoded path.
  void add(std::string method, const std::string& pattern, Access access, RouteHandler handler);

  struct Match {
    const Route* route = nullptr;
    std::vector<std::string> params;
    /// Some route has this path, perhaps with another method.
    bool pathKnown = false;
  };
  Match find(const std::string& method, const std::string& path) const;

 private:
  std::vector<Route> routes_;
};

}  // namespace emulator

namespace emulator {

/// Pattern of a platform route: "/v1/<platform id>" followed by `rest` (itself a pattern).
inline std::string platformRoute(const std::string& rest) {
  return "/v1/([^/]+)" + rest;
}

}  // namespace emulator
