/*
 * Answers the platform's user list with the accounts whose domain equals the calling session's
 * domain. Each account is shown by userEntry: its id and name, with constant role, status and
 * empty contact fields. The route lambda captures the backend by reference, so the backend must
 * outlive the router.
 */
#include "emulator/user_routes.h"

#include "emulator/replies.h"

namespace emulator {
namespace {

using nlohmann::json;

json userEntry(const User& user) {
  // Only "id", "name" and "pwd_status" vary; "pwd_status" is true exactly when the stored password
  // is non-empty.
  return {{"id", user.id},     {"name", user.name},
          {"role", "member"},  {"status", "ACTIVE"},
          {"email", ""},       {"phone", ""},
          {"areacode", ""},    {"is_domain_owner", false},
          {"create_time", ""}, {"pwd_status", !user.password.empty()},
          {"update_time", ""}};
}

void listUsers(const Backend& backend, const Call& call, httplib::Response& response) {
  json users = json::array();
  for (const auto& user : backend.state.users()) {
    if (user.domain == call.session->domain) users.push_back(userEntry(user));
  }
  // "count" is the number of users kept for the caller's domain, not the number of all users in
  // the state.
  replyJson(response, 200, {{"count", users.size()}, {"users", users}});
}

}  // namespace

void registerUserRoutes(Router& router, Backend& backend) {
  router.add("GET", platformRoute("/users"), Access::Platform,
             [&backend](const Call& call, httplib::Response& response) {
               listUsers(backend, call, response);
             });
}

}  // namespace emulator
