/*
 * Holds one shared JSON list of project-owned apps or workflows, plus the helpers their route
 * handlers share. Handlers call withProject, which checks the project and then runs their code on
 * the whole list under the list's lock. The static helpers take that list and compare the stored
 * "project_id", "id", "name" and "version" as text. New ids come from unusedId over the current
 * list, using this kind's prefix.
 */
#include "emulator/tool_items.h"

#include <algorithm>
#include <chrono>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/time_text.h"

namespace emulator {

using nlohmann::json;

namespace {

// A text member of a stored object; empty when absent or not text, as a seed may hold it.
std::string storedText(const json& item, const char* key) {
  const auto it = item.find(key);
  // A number or null under the key reads as empty rather than throwing.
  return it != item.end() && it->is_string() ? it->get<std::string>() : "";
}

bool isNamed(const json& item, const std::string& projectId, const std::string& id) {
  return ToolItems::belongs(item, projectId) && storedText(item, "id") == id;
}

}  // namespace

ToolItems::ToolItems(Backend& backend, std::string member, std::string idPrefix, std::string noun)
    : backend_(backend),
      items_(std::make_shared<SeededValue>(backend.state, std::move(member), json::array())),
      idPrefix_(std::move(idPrefix)),
      noun_(std::move(noun)) {}

bool ToolItems::belongs(const json& item, const std::string& projectId) {
  return storedText(item, "project_id") == projectId;
}

json* ToolItems::find(json& all, const std::string& projectId, const std::string& id) {
  for (auto& item : all) {
    // Returns the first match. The pointer points into `all` and is invalidated by any insertion
    // into or erasure from it.
    if (isNamed(item, projectId, id)) return &item;
  }
  return nullptr;
}

void ToolItems::replyNotFound(httplib::Response& response, const std::string& id) const {
  replyPlatformError(response, 404, "KS.0404", noun_ + " " + id + " does not exist");
}

bool ToolItems::taken(const json& all, const std::string& projectId, const std::string& name,
                      const std::string& version) {
  return std::any_of(all.begin(), all.end(), [&](const json& item) {
    return belongs(item, projectId) && storedText(item, "name") == name &&
           storedText(item, "version") == version;
  });
}

json ToolItems::selected(const json& all, const std::string& projectId,
                         const httplib::Request& request) {
  const auto wanted = [&](const json& item) {
    for (const char* key : {"name", "version"}) {
      // A query value that is present but empty selects only objects whose member is empty or
      // absent. An absent query value selects everything.
      if (request.has_param(key) && storedText(item, key) != request.get_param_value(key)) {
        return false;
      }
    }
    return true;
  };
  json listed = json::array();
  for (const auto& item : all) {
    if (belongs(item, projectId) && wanted(item)) listed.push_back(item);
  }
  return listed;
}

void ToolItems::create(json& all, json item, const std::string& projectId, const Call& call,
                       httplib::Response& response) const {
  // The id is chosen against the list before the item is appended, so it cannot clash with any
  // existing object.
  item["id"] = newId(all);
  item["project_id"] = projectId;
  stampCreated(item, call);
  // The reply is built from the item's id before the item is moved into the list. In the other
  // order it would read a moved-from object.
  replyJson(response, 201, json{{"id", item["id"]}});
  all.push_back(std::move(item));
}

json ToolItems::copied(const json& all, const json& original, const std::string& projectId,
                       const std::string& name, const std::string& version,
                       const std::string& sourceProjectName, const std::string& sourceId) const {
  // Only a copy is returned and the caller appends it. newId therefore knows only the objects
  // already in `all`.
  json copy = original;
  copy["id"] = newId(all);
  copy["project_id"] = projectId;
  copy["name"] = name;
  copy["version"] = version;
  copy["source_project_name"] = sourceProjectName;
  copy["source_resource_id"] = sourceId;
  return copy;
}

void ToolItems::stampCreated(json& item, const Call& call) {
  // Dereferences call.session, so this may only be used on calls that carry a session.
  item["user_name"] = call.session->userName;
  item["create_time"] = formatRfc3339Utc(std::chrono::system_clock::now());
  // Copied rather than calling now() a second time, so both times are the same text.
  item["update_time"] = item["create_time"];
}

void ToolItems::remove(const Call& call, httplib::Response& response) {
  withProject(call, response, [&](json& all, const std::string& projectId) {
    const std::string& id = call.params.at(2);
    const auto item = std::find_if(all.begin(), all.end(),
                                   [&](const json& each) { return isNamed(each, projectId, id); });
    // Only the first matching object is removed; either reply is written while the list is still
    // locked.
    if (item == all.end()) return replyNotFound(response, id);
    all.erase(item);
    replyJson(response, 200, json::object());
  });
}

bool ToolItems::knownProject(const std::string& projectId, httplib::Response& response) const {
  // projectOrReply answers the 404 itself for an unknown project.
  return projectOrReply(backend_, projectId, response).has_value();
}

std::string ToolItems::newId(const json& all) const {
  return unusedId(all, idPrefix_);
}

}  // namespace emulator
