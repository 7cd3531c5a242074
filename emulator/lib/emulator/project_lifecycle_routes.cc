/*
 * Serves the write side of the platform project routes: creating, changing, deleting and
 * transferring projects. Each handler runs its checks in a fixed order and stops at the first
 * failure, which has already written a platform error into the response. Every handler except
 * creation starts with findMemberProject and requireOwner, then checks the JSON body and the types
 * of its members. Only after all checks pass does a handler edit its copy of the project and store
 * it back with putProject. registerProjectLifecycleRoutes binds each handler to the backend under
 * the platform prefix, so params[0] is the platform id and params[1] the project id.
 */
#include "emulator/project_lifecycle_routes.h"

#include <set>

#include "emulator/project_membership.h"
#include "emulator/project_routes.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// Seven days, added to the current time to give deleteTime when a deletion is not immediate.
constexpr auto kDeletionGracePeriod = std::chrono::hours(24 * 7);

// Current time as RFC 3339 UTC text, used for the create, update and delete times.
std::string now() {
  return formatRfc3339Utc(std::chrono::system_clock::now());
}

// Ids follow the seeding pattern "p-<n>" with the first free number.
std::string newProjectId(const State& state) {
  // Starting at size+1 usually hits a free id at once, but the loop walks on when ids have gaps.
  // For example, with projects p-1 and p-3 the count is 2, so the loop tries p-3, finds it taken,
  // and returns p-4.
  for (std::size_t n = state.projects().size() + 1;; ++n) {
    std::string id = "p-" + std::to_string(n);
    if (!state.project(id)) return id;
  }
}

// Linear scan with exact comparison, so names that differ only in case count as distinct.
bool nameTaken(const State& state, const std::string& name) {
  for (const auto& project : state.projects()) {
    if (project.name == name) return true;
  }
  return false;
}

// Checks run in this order: a JSON object body, the types of the optional members, the required
// name and bucket_name, the is_core flag, then name uniqueness. Nothing is stored unless every
// check passes.
void createProject(Backend& backend, const Call& call, httplib::Response& response) {
  auto body = objectBody(call, response);
  if (!body) return;
  // Absent members pass and only present ones of the wrong JSON type are rejected. This keeps the
  // value() calls below from meeting a mismatched type.
  if (!memberHasType(*body, "description", "text", &json::is_string, response) ||
      !memberHasType(*body, "is_core", "a flag", &json::is_boolean, response) ||
      !memberHasType(*body, "is_new_bucket", "a flag", &json::is_boolean, response) ||
      !memberHasType(*body, "storage_tenant", "text", &json::is_string, response)) {
    return;
  }
  const std::string name = textMember(*body, "name");
  const std::string bucket = textMember(*body, "bucket_name");
  // textMember gives empty text for absent or non-string members, so a numeric name is reported as
  // missing, not as mistyped.
  if (name.empty() || bucket.empty()) {
    replyPlatformError(response, 400, "KS.0400", "name and bucket_name are required");
    return;
  }
  // is_core is boolean or absent here, and absent counts as false.
  if (body->value("is_core", false)) {
    replyPlatformError(response, 403, "KS.0403", "core projects cannot be created by users");
    return;
  }
  if (nameTaken(backend.state, name)) {
    replyPlatformError(response, 409, "KS.0409", "project name " + name + " already exists");
    return;
  }
  Project project;
  project.id = newProjectId(backend.state);
  project.name = name;
  project.status = "ACTIVE";
  project.description = body->value("description", "");
  // session is set because the route is registered with Access::Platform.
  project.creator = call.session->userName;
  // The namespace follows the id, e.g. p-4 gives ns-p-4.
  project.koviNamespace = "ns-" + project.id;
  project.bucketName = bucket;
  project.createTime = project.updateTime = now();
  // The creator becomes the only Owner, the role requireOwner demands for every later change.
  project.roles = {{"Owner", {{call.session->userId, call.session->userName}}}};
  backend.state.putProject(project);
  replyJson(response, 201, {{"id", project.id}});
}

// Unknown projects get 404 and non-members 403 from findMemberProject; members who are not the
// Owner get 403 from requireOwner.
void updateProject(Backend& backend, const Call& call, httplib::Response& response) {
  auto project = findMemberProject(call, backend, call.params.at(1), response);
  if (!project || !requireOwner(call, *project, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  if (!memberHasType(*body, "description", "text", &json::is_string, response) ||
      !memberHasType(*body, "status", "text", &json::is_string, response) ||
      !memberHasType(*body, "tags", "a list", &json::is_array, response)) {
    return;
  }
  static const std::set<std::string> kStatuses = {"ACTIVE", "INACTIVE", "FROZEN"};
  // The type check above makes status text whenever it is present, so get<std::string>() cannot
  // fail on type here.
  if (body->contains("status") && !kStatuses.contains((*body)["status"].get<std::string>())) {
    replyPlatformError(response, 400, "KS.0400",
                       "unknown status " + (*body)["status"].get<std::string>());
    return;
  }
  // Absent members keep the stored values.
  project->description = body->value("description", project->description);
  project->status = body->value("status", project->status);
  project->updateTime = now();
  // The project is a copy, so the change takes effect only once it is put back.
  backend.state.putProject(*project);
  replyJson(response, 200,
            {{"id", project->id}, {"name", project->name}, {"status", project->status}});
}

// Only an inactive project may go. "X-Delete-Now: true" removes it at once; without it the
// project is kept until the end of the grace period.
void deleteProject(Backend& backend, const Call& call, httplib::Response& response) {
  auto project = findMemberProject(call, backend, call.params.at(1), response);
  if (!project || !requireOwner(call, *project, response)) return;
  // ACTIVE and FROZEN projects are refused; updateProject has to set INACTIVE first.
  if (project->status != "INACTIVE") {
    replyPlatformError(response, 409, "KS.0409",
                       "project " + project->name + " must be INACTIVE before it is deleted");
    return;
  }
  // Only the exact value "true" deletes at once; any other value schedules the deletion.
  if (call.request.get_header_value("X-Delete-Now") == "true") {
    backend.state.removeProject(project->id);
  } else {
    // Only deleteTime changes; the project stays in the state with that time.
    project->deleteTime = formatRfc3339Utc(std::chrono::system_clock::now() + kDeletionGracePeriod);
    backend.state.putProject(*project);
  }
  replyJson(response, 200, json::object());
}

// The new owner and the former owner swap their roles.
void transferProject(Backend& backend, const Call& call, httplib::Response& response) {
  auto project = findMemberProject(call, backend, call.params.at(1), response);
  if (!project || !requireOwner(call, *project, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  // A missing or non-text user_id becomes empty text and is looked up as such.
  const std::string userId = textMember(*body, "user_id");
  const auto user = backend.state.userById(userId);
  if (!user) {
    replyPlatformError(response, 404, "KS.0404", "user " + userId + " does not exist");
    return;
  }
  // The target must already hold a role and must differ from the caller, so the swap always
  // exchanges two distinct members.
  if (project->roleOf(userId).empty() || userId == call.session->userId) {
    replyPlatformError(response, 400, "KS.0400",
                       "user " + user->name + " is not another member of project " + project->name);
    return;
  }
  // The caller and the target exchange places in every role. For example, Owner A and member B in
  // another role end up with B as Owner and A in B's former role.
  swapUsers(*project, {call.session->userId, call.session->userName}, {user->id, user->name});
  backend.state.putProject(*project);
  replyJson(response, 200, json::object());
}

}  // namespace

void registerProjectLifecycleRoutes(Router& router, Backend& backend) {
  // Wraps a plain handler function into a RouteHandler that holds the backend by reference, so the
  // backend must outlive the router.
  const auto bind = [&backend](void (*handler)(Backend&, const Call&, httplib::Response&)) {
    return [&backend, handler](const Call& call, httplib::Response& response) {
      handler(backend, call, response);
    };
  };
  // The capture after the one platformRoute adds arrives as params[1]. PUT and DELETE share a
  // pattern and are told apart by method.
  router.add("POST", platformRoute("/kestrune-projects"), Access::Platform, bind(createProject));
  router.add("PUT", platformRoute("/kestrune-projects/([^/]+)"), Access::Platform,
             bind(updateProject));
  router.add("DELETE", platformRoute("/kestrune-projects/([^/]+)"), Access::Platform,
             bind(deleteProject));
  router.add("POST", platformRoute("/kestrune-projects/([^/]+)/transfer"), Access::Platform,
             bind(transferProject));
}

}  // namespace emulator
