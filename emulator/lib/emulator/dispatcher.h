#pragma once

#include <string_view>

#include "emulator/backend.h"
#include "emulator/http.h"
#include "emulator/router.h"

namespace emulator {

/// Path prefix of the test control routes: not recorded, not subject to faults, no token.
inline constexpr std::string_view kControlPrefix = "/__control/";

/// Serves every request: records it, applies the installed faults, checks the token of
/// platform routes and hands it to its route.
class Dispatcher {
 public:
  Dispatcher(const Router& router, Backend& backend) : router_(router), backend_(backend) {}

  void handle(const httplib::Request& request, httplib::Response& response) const;

 private:
  /// Hands the request to its route (a control route or a platform route).
  void route(const httplib::Request& request, httplib::Response& response) const;
  /// Waits the plan's delay; returns false when the request was answered by a fault.
  bool applyFaults(const FaultPlan& plan, const httplib::Request& request,
                   httplib::Response& response) const;
  /// Fills the session of a platform call; returns false when the request was refused.
  bool admit(Call& call, httplib::Response& response) const;

  const Router& router_;
  Backend& backend_;
};

}  // namespace emulator
