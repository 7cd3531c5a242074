/*
 * Lets a project's owner add, re-role or remove one member. Both routes go through findTarget,
 * which takes the project from the first path capture and the user from the second. They then work
 * on the copy of the project held in MemberTarget: unbindUser and bindUser change its roles, and
 * only putProject writes the change back to the state.
 */
#include "emulator/member_routes.h"

#include <set>

#include "emulator/project_membership.h"
#include "emulator/project_routes.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"

namespace emulator {
namespace {

using nlohmann::json;

// The roles a member can be given; ownership only changes by a transfer.
const std::set<std::string>& memberRoles() {
  static const std::set<std::string> kRoles = {"Developer", "Viewer", "Uploader"};
  return kRoles;
}

struct MemberTarget {
  Project project;
  User user;
};

// The project (owned by the caller) and the platform user of a member path.
std::optional<MemberTarget> findTarget(const Backend& backend, const Call& call,
                                       httplib::Response& response) {
  // Checks run in this order, so an unknown project or a caller who is not its owner is answered
  // before an unknown user.
  auto project = findMemberProject(call, backend, call.params.at(1), response);
  if (!project || !requireOwner(call, *project, response)) return std::nullopt;
  auto user = backend.state.userById(call.params.at(2));
  if (!user) {
    replyPlatformError(response, 404, "KS.0404", "user " + call.params.at(2) + " does not exist");
    return std::nullopt;
  }
  // The owner is refused here for both routes, so it can neither be re-roled nor removed through a
  // member path.
  if (project->roleOf(user->id) == "Owner") {
    replyPlatformError(response, 400, "KS.0400", "the owner of a project keeps the Owner role");
    return std::nullopt;
  }
  return MemberTarget{std::move(*project), std::move(*user)};
}

// 201 when the user joins the project, 200 when a member's role changes.
void putMember(Backend& backend, const Call& call, httplib::Response& response) {
  auto target = findTarget(backend, call, response);
  if (!target) return;
  auto body = objectBody(call, response);
  if (!body) return;
  const std::string role = textMember(*body, "role");
  // This check comes after the target lookup, so an unknown project or user is answered before a
  // bad body or role.
  if (!memberRoles().contains(role)) {
    replyPlatformError(response, 400, "KS.0400", "invalid role \"" + role + "\"");
    return;
  }
  // Removing first and then binding moves a member to the new role without leaving the old
  // binding. An empty result from unbindUser means the user held no role, so the reply is 201.
  const bool joined = unbindUser(target->project, target->user.id).empty();
  bindUser(target->project, role, {target->user.id, target->user.name});
  backend.state.putProject(target->project);
  replyJson(response, joined ? 201 : 200,
            {{"project_id", target->project.id}, {"user_id", target->user.id}, {"role", role}});
}

void deleteMember(Backend& backend, const Call& call, httplib::Response& response) {
  auto target = findTarget(backend, call, response);
  if (!target) return;
  // Nothing is written back when the user held no role.
  if (unbindUser(target->project, target->user.id).empty()) {
    replyPlatformError(
        response, 404, "KS.0404",
        "user " + target->user.name + " is not a member of project " + target->project.name);
    return;
  }
  backend.state.putProject(target->project);
  replyJson(response, 200, json::object());
}

}  // namespace

void registerMemberRoutes(Router& router, Backend& backend) {
  const std::string path = platformRoute("/kestrune-projects/([^/]+)/members/([^/]+)");
  router.add("PUT", path, Access::Platform,
             [&backend](const Call& call, httplib::Response& response) {
               putMember(backend, call, response);
             });
  router.add("DELETE", path, Access::Platform,
             [&backend](const Call& call, httplib::Response& response) {
               deleteMember(backend, call, response);
             });
}

}  // namespace emulator
