/*
 * Serves the read side of the platform project routes: the caller's project list and one project's
 * detail. It also provides findMemberProject, the membership gate the lifecycle routes use too.
 * Visibility rests on roleOf: a project where the caller's user id has no role is skipped in the
 * list and answered with 403 in the detail. Replies are built from the stored project fields by
 * projectListEntry, detail and rolesJson.
 */
#include "emulator/project_routes.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "emulator/project_items.h"
#include "emulator/replies.h"

namespace emulator {
namespace {

using nlohmann::json;

// List entries always carry kovi_namespace, unlike detail, which adds it only when asked.
json projectListEntry(const Project& project, const std::string& role) {
  return {{"role", role},
          {"creator", project.creator},
          {"size", project.size},
          {"name", project.name},
          {"id", project.id},
          {"kovi_namespace", project.koviNamespace},
          {"description", project.description},
          {"create_time", project.createTime},
          {"update_time", project.updateTime},
          {"delete_time", project.deleteTime},
          {"status", project.status}};
}

// Keeps the stored order of roles and of the users within each role.
json rolesJson(const Project& project) {
  json roles = json::array();
  for (const auto& role : project.roles) {
    json users = json::array();
    for (const auto& user : role.users) users.push_back({{"id", user.id}, {"name", user.name}});
    roles.push_back({{"role_type", role.roleType}, {"users", users}});
  }
  return roles;
}

// Registry namespace and storage bucket are only told to callers that ask for them.
json detail(const Project& project, const std::string& role, const httplib::Request& request) {
  json body = {{"id", project.id},
               {"name", project.name},
               {"description", project.description},
               {"creator", project.creator},
               {"status", project.status},
               {"role", role},
               {"roles", rolesJson(project)},
               {"size", project.size},
               {"create_time", project.createTime},
               {"update_time", project.updateTime},
               {"delete_time", project.deleteTime}};
  // Only the exact header value "want" adds the field; any other value, or none, leaves it out.
  if (request.get_header_value("X-Namespace-Name") == "want") {
    body["kovi_namespace"] = project.koviNamespace;
  }
  if (request.get_header_value("X-Bucket-Name") == "want") {
    body["qarn_bucket_name"] = project.bucketName;
  }
  return body;
}

// A missing parameter gives `fallback`; a malformed or negative one gives nothing.
std::optional<size_t> sizeParam(const httplib::Request& request, const char* name,
                                size_t fallback) {
  if (!request.has_param(name)) return fallback;
  std::string text = request.get_param_value(name);
  size_t value = 0;
  // from_chars on an unsigned type accepts no sign or leading space, so "-1" and " 5" fail, as do
  // empty text and values beyond size_t. The end check rejects trailing text such as "5x".
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void listProjects(const Backend& backend, const Call& call, httplib::Response& response) {
  auto offset = sizeParam(call.request, "offset", 0);
  // SIZE_MAX means no limit.
  auto limit = sizeParam(call.request, "limit", SIZE_MAX);
  if (!offset || !limit) {
    replyPlatformError(response, 400, "KS.0400", "offset and limit must be whole numbers");
    return;
  }
  json projects = json::array();
  // count totals all of the caller's projects, not just the page, so clients can page through the
  // list.
  size_t count = 0;
  for (const auto& project : backend.state.projects()) {
    std::string role = project.roleOf(call.session->userId);
    if (role.empty()) continue;
    // With five member projects, offset 1 and limit 2 return the second and third, and count is 5.
    if (count >= *offset && projects.size() < *limit) {
      projects.push_back(projectListEntry(project, role));
    }
    ++count;
  }
  replyJson(response, 200, {{"count", count}, {"projects", projects}});
}

void showProject(const Backend& backend, const Call& call, httplib::Response& response) {
  auto project = findMemberProject(call, backend, call.params.at(1), response);
  if (!project) return;
  // The role is non-empty here, since findMemberProject already turned away non-members.
  replyJson(response, 200, detail(*project, project->roleOf(call.session->userId), call.request));
}

}  // namespace

// Returns a copy; callers that change it must store it back.
std::optional<Project> findMemberProject(const Call& call, const Backend& backend,
                                         const std::string& projectId,
                                         httplib::Response& response) {
  auto project = projectOrReply(backend, projectId, response);
  if (!project) return std::nullopt;
  if (project->roleOf(call.session->userId).empty()) {
    replyPlatformError(response, 403, "KS.0403",
                       "you are not a member of project " + project->name);
    return std::nullopt;
  }
  return project;
}

// The lifecycle routes share these patterns, and the router tells them apart by method.
void registerProjectRoutes(Router& router, Backend& backend) {
  router.add("GET", platformRoute("/kestrune-projects"), Access::Platform,
             [&backend](const Call& call, httplib::Response& response) {
               listProjects(backend, call, response);
             });
  router.add("GET", platformRoute("/kestrune-projects/([^/]+)"), Access::Platform,
             [&backend](const Call& call, httplib::Response& response) {
               showProject(backend, call, response);
             });
}

}  // namespace emulator
