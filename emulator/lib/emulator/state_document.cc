/*
 * Turns a parsed JSON state document into typed settings, users and projects, and turns projects
 * and users back into JSON. Every reader checks shape as it goes and throws StateError naming the
 * offending member. parseStateDocument builds a fresh StateDocument and only returns it once every
 * user and project has parsed, so a document is accepted whole or not at all. readStateFile
 * supplies the JSON from a file and reports its read and parse failures as the same error type.
 */
#include "emulator/state_document.h"

#include <fstream>
#include <sstream>

#include "util/json_text.h"

namespace emulator {
namespace {

// Absent and null are treated alike: both give an empty string, or throw when `required` is set.
// Any other non-text value, such as a number, throws.
std::string text(const nlohmann::json& object, const char* key, bool required = false) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) throw StateError(std::string("missing member \"") + key + "\"");
    return {};
  }
  if (!it->is_string()) throw StateError(std::string("member \"") + key + "\" must be text");
  return it->get<std::string>();
}

const nlohmann::json& list(const nlohmann::json& object, const char* key) {
  // The result is returned by reference, so the empty default must outlive the call; a
  // function-local static does.
  static const nlohmann::json kEmpty = nlohmann::json::array();
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) throw StateError(std::string("member \"") + key + "\" must be a list");
  return *it;
}

void requireObject(const nlohmann::json& value, const char* what) {
  if (!value.is_object()) throw StateError(std::string(what) + " must be a JSON object");
}

User userFromJson(const nlohmann::json& value) {
  requireObject(value, "a user");
  User user;
  user.id = text(value, "id", true);
  user.name = text(value, "name", true);
  user.domain = text(value, "domain");
  user.password = text(value, "password");
  user.accessKey = text(value, "access_key");
  user.secretKey = text(value, "secret_key");
  return user;
}

}  // namespace

Project projectFromJson(const nlohmann::json& value) {
  requireObject(value, "a project");
  Project project;
  project.id = text(value, "id", true);
  project.name = text(value, "name", true);
  // The default applies only when the member is absent. With "status": null the status is empty,
  // because contains() is true for null while text() treats null as absent.
  project.status = value.contains("status") ? text(value, "status") : "ACTIVE";
  project.description = text(value, "description");
  project.creator = text(value, "creator");
  if (value.contains("size")) {
    // Unlike text members, a null size is rejected, since contains() is true for it and null is
    // not an integer. Without the member, size keeps Project's default.
    if (!value["size"].is_number_integer()) throw StateError("member \"size\" must be an integer");
    project.size = value["size"].get<std::int64_t>();
  }
  project.koviNamespace = text(value, "kovi_namespace");
  project.bucketName = text(value, "qarn_bucket_name");
  project.createTime = text(value, "create_time");
  project.updateTime = text(value, "update_time");
  project.deleteTime = text(value, "delete_time");
  for (const auto& roleValue : list(value, "roles")) {
    requireObject(roleValue, "a project role");
    // The role's users start empty and are filled below; a role without a "users" member keeps
    // none.
    ProjectRole role{text(roleValue, "role_type", true), {}};
    for (const auto& userValue : list(roleValue, "users")) {
      requireObject(userValue, "a bound user");
      // A bound user needs an id; a missing name becomes empty.
      role.users.push_back({text(userValue, "id", true), text(userValue, "name")});
    }
    project.roles.push_back(std::move(role));
  }
  return project;
}

nlohmann::json projectToJson(const Project& project) {
  nlohmann::json roles = nlohmann::json::array();
  for (const auto& role : project.roles) {
    nlohmann::json users = nlohmann::json::array();
    for (const auto& user : role.users) users.push_back({{"id", user.id}, {"name", user.name}});
    roles.push_back({{"role_type", role.roleType}, {"users", users}});
  }
  // Every member is written, empty ones included, under the keys projectFromJson reads. A project
  // seeded without a status is therefore written out with "ACTIVE".
  return {{"id", project.id},
          {"name", project.name},
          {"status", project.status},
          {"description", project.description},
          {"creator", project.creator},
          {"size", project.size},
          {"kovi_namespace", project.koviNamespace},
          {"qarn_bucket_name", project.bucketName},
          {"create_time", project.createTime},
          {"update_time", project.updateTime},
          {"delete_time", project.deleteTime},
          {"roles", roles}};
}

nlohmann::json publicUserJson(const User& user) {
  return {{"id", user.id}, {"name", user.name}, {"domain", user.domain}};
}

StateDocument parseStateDocument(const nlohmann::json& document) {
  requireObject(document, "the state document");
  StateDocument state;
  // The unparsed document is kept as given, so members this function does not read stay available
  // through State::seed and seedMember.
  state.raw = document;
  state.settings.platformId = text(document, "platform_id");
  state.settings.region = text(document, "region");
  if (document.contains("token_lifetime_seconds")) {
    const auto& lifetime = document["token_lifetime_seconds"];
    // Zero, negative numbers, fractions such as 1.5, and text are all refused. Without the member,
    // the lifetime keeps PlatformSettings' default.
    if (!lifetime.is_number_integer() || lifetime.get<long long>() <= 0) {
      throw StateError("member \"token_lifetime_seconds\" must be a positive integer");
    }
    state.settings.tokenLifetime = std::chrono::seconds(lifetime.get<long long>());
  }
  // Users and projects keep document order. When ids repeat, State's first-match lookups return
  // the earliest one.
  for (const auto& user : list(document, "users")) state.users.push_back(userFromJson(user));
  for (const auto& project : list(document, "projects")) {
    state.projects.push_back(projectFromJson(project));
  }
  return state;
}

nlohmann::json readStateFile(const std::filesystem::path& path) {
  // Binary mode hands the file's bytes to the parser unchanged.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw StateError("cannot read state file " + path.string());
  std::stringstream content;
  content << file.rdbuf();
  try {
    return plyx::util::parseJson(content.str());
  } catch (const nlohmann::json::parse_error& error) {
    throw StateError("state file " + path.string() + " is not JSON: " + error.what());
  }
}

}  // namespace emulator
