/*
 * Helpers behind project-scoped routes: fresh ids, a 404 for unknown projects, and the read side
 * of a stored list, which strips emulator members, filters by project and pages by query.
 */
#include "emulator/project_items.h"

#include <algorithm>

#include "emulator/replies.h"

namespace emulator {

using nlohmann::json;

std::string unusedId(const json& all, const std::string& prefix) {
  // The search counts up from size plus one: with ids nb-1 and nb-3 in a list of two, nb-3 is
  // taken and nb-4 is returned. Objects without a string id never block a number.
  for (std::size_t n = all.size() + 1;; ++n) {
    std::string id = prefix + std::to_string(n);
    if (std::none_of(all.begin(), all.end(), [&](const json& item) {
          const auto stored = item.find("id");
          return stored != item.end() && stored->is_string() && *stored == id;
        })) {
      return id;
    }
  }
}

std::optional<Project> projectOrReply(const Backend& backend, const std::string& projectId,
                                      httplib::Response& response) {
  auto project = backend.state.project(projectId);
  if (!project) {
    replyPlatformError(response, 404, "KS.0404", "project " + projectId + " does not exist");
  }
  return project;
}

json ProjectItems::shown(const json& item) {
  json copy = item;
  // Members whose name starts with "emulator_" are kept for the emulator alone.
  for (auto it = copy.begin(); it != copy.end();) {
    // erase returns the next member, so the loop advances by hand only when nothing was removed.
    if (it.key() == "project_id" || it.key().starts_with("emulator_")) {
      it = copy.erase(it);
    } else {
      ++it;
    }
  }
  return copy;
}

json ProjectItems::ofProject(const json& all, const std::string& projectId) {
  json listed = json::array();
  for (const auto& item : all) {
    // An object without "project_id" compares as "", so it is never listed for a non-empty project
    // id.
    if (item.value("project_id", "") == projectId) listed.push_back(shown(item));
  }
  return listed;
}

namespace {

/// A non-negative whole number from the query, or `fallback`.
std::size_t queryNumber(const httplib::Request& request, const char* key, std::size_t fallback) {
  if (!request.has_param(key)) return fallback;
  try {
    // std::stoul takes a leading number, so "12x" gives 12; text with no leading number falls
    // back.
    return std::stoul(request.get_param_value(key));
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

json ProjectItems::page(const json& listed, const httplib::Request& request) {
  const std::size_t offset = queryNumber(request, "offset", 0);
  const std::size_t limit = queryNumber(request, "limit", 10);
  json part = json::array();
  // An offset past the end or a limit of 0 gives an empty list; offset 10 with limit 10 on 25
  // items gives items 10 to 19.
  for (std::size_t i = offset; i < listed.size() && part.size() < limit; ++i) {
    part.push_back(listed[i]);
  }
  return part;
}

void ProjectItems::replyNotFound(httplib::Response& response, const std::string& id) const {
  replyPlatformError(response, 404, "KS.0404", noun_ + " " + id + " does not exist");
}

}  // namespace emulator
