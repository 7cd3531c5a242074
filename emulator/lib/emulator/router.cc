/*
 * Keeps the route table as a list of compiled patterns and finds the first route matching a method
 * and path.
 */
#include "emulator/router.h"

namespace emulator {

void Router::add(std::string method, const std::string& pattern, Access access,
                 RouteHandler handler) {
  routes_.push_back(
      {std::move(method), std::regex(pattern, std::regex::ECMAScript), access, std::move(handler)});
}

Router::Match Router::find(const std::string& method, const std::string& path) const {
  Match match;
  for (const auto& route : routes_) {
    std::smatch groups;
    // regex_match requires the pattern to match the whole path.
    if (!std::regex_match(path, groups, route.pattern)) continue;
    // This is set before the method test, so a path served only under other methods still reports
    // pathKnown. That lets callers tell an unknown path from a wrong method.
    match.pathKnown = true;
    if (route.method != method) continue;
    match.route = &route;
    // Group 0 is the whole path, so params start at group 1. For example,
    // /v1/x/kestrune-projects/p-2 gives x and p-2.
    for (size_t i = 1; i < groups.size(); ++i) match.params.push_back(groups[i].str());
    return match;
  }
  return match;
}

}  // namespace emulator
