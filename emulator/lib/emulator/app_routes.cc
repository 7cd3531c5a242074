/*
 * Implements a project's app endpoints on top of ToolItems, which keeps the apps of every project
 * in one JSON list and hands each handler that list with the project id from the path. Handlers
 * check the body, make sure a name and version pair is free in the target project, then edit the
 * list in place. registerAppRoutes binds every handler to one shared ToolItems and returns its
 * seeded value.
 */
#include "emulator/app_routes.h"

#include <chrono>
#include <memory>

#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"
#include "emulator/tool_items.h"

namespace emulator {
namespace {

using nlohmann::json;

void createApp(ToolItems& apps, const Call& call, httplib::Response& response) {
  apps.withProject(call, response, [&](json& all, const std::string& projectId) {
    auto body = objectBody(call, response);
    // An empty result ends the handler without a reply of its own.
    if (!body) return;
    const std::string name = textMember(*body, "name");
    const std::string version = textMember(*body, "version");
    if (name.empty() || version.empty()) {
      replyPlatformError(response, 400, "KS.0400", "an app needs a name and a version");
      return;
    }
    // A duplicate name and version answers 409 and leaves the list unchanged.
    if (ToolItems::taken(all, projectId, name, version)) {
      replyPlatformError(response, 409, "KS.0409",
                         "app " + name + ":" + version + " already exists");
      return;
    }
    apps.create(all, *body, projectId, call, response);
  });
}

// The apps of the project in creation order; "name" and "version" query values filter.
void listApps(ToolItems& apps, const Call& call, httplib::Response& response) {
  apps.withProject(call, response, [&](json& all, const std::string& projectId) {
    // The count is the length after the query filter, not the project's total.
    const json listed = ToolItems::selected(all, projectId, call.request);
    replyJson(response, 200, json{{"apps", listed}, {"count", listed.size()}});
  });
}

void getApp(ToolItems& apps, const Call& call, httplib::Response& response) {
  apps.withProject(call, response, [&](json& all, const std::string& projectId) {
    // params.at(2) is the app id segment of the path; params.at(1) is the project's.
    const json* app = ToolItems::find(all, projectId, call.params.at(2));
    if (!app) return apps.replyNotFound(response, call.params.at(2));
    replyJson(response, 200, *app);
  });
}

// The body replaces the app's definition; where it keeps the app stays.
void putApp(ToolItems& apps, const Call& call, httplib::Response& response) {
  apps.withProject(call, response, [&](json& all, const std::string& projectId) {
    auto body = objectBody(call, response);
    if (!body) return;
    const std::string& appId = call.params.at(2);
    json* app = ToolItems::find(all, projectId, appId);
    if (!app) return apps.replyNotFound(response, appId);
    // Taking id and project_id from the path means a body cannot rename or move the app: a body
    // with "id": "x" is still stored under the path's id. The three kept members are copied only
    // where the stored app had them.
    json changed = *body;
    changed["id"] = appId;
    changed["project_id"] = projectId;
    for (const char* kept : {"user_name", "create_time", "source_resource_id"}) {
      if (app->contains(kept)) changed[kept] = (*app)[kept];
    }
    changed["update_time"] = formatRfc3339Utc(std::chrono::system_clock::now());
    *app = changed;
    replyJson(response, 200, json::object());
  });
}

// Copies each named app of the source project; 207 when any of them could not be copied.
void importApps(ToolItems& apps, const Call& call, httplib::Response& response) {
  apps.withProject(call, response, [&](json& all, const std::string& projectId) {
    auto body = objectBody(call, response);
    if (!body) return;
    const std::string sourceId = textMember(*body, "source_project_id");
    // The one list holds every project's apps, so originals are looked up in all under sourceId.
    const auto source = apps.backend().state.project(sourceId);
    const auto wanted = body->find("import_apps");
    if (!source || wanted == body->end() || !wanted->is_array()) {
      replyPlatformError(response, 400, "KS.0400",
                         "an import needs a source project and a list of apps");
      return;
    }
    json results = json::array();
    bool partly = false;
    for (const auto& item : *wanted) {
      const std::string appId = item.is_object() ? textMember(item, "source_app_id") : "";
      const std::string name = item.is_object() ? textMember(item, "destination_app_name") : "";
      const std::string version =
          item.is_object() ? textMember(item, "destination_app_version") : "";
      const json* original = ToolItems::find(all, sourceId, appId);
      // taken also sees copies pushed earlier in this loop: two items both asking for "etl" and
      // "1.0" give SUCCESS then FAILED "the app exists already", and the reply is 207. When an
      // item is both missing and taken, the taken message wins.
      const bool taken = ToolItems::taken(all, projectId, name, version);
      if (!original || taken) {
        partly = true;
        results.push_back({{"source_app_id", appId},
                           {"status", "FAILED"},
                           {"error_msg", taken ? "the app exists already" : "no such app"}});
        continue;
      }
      json copy = apps.copied(all, *original, projectId, name, version, source->name, appId);
      results.push_back({{"source_app_id", appId}, {"status", "SUCCESS"}, {"app_id", copy["id"]}});
      all.push_back(std::move(copy));
    }
    replyJson(response, partly ? 207 : 200, json{{"results", results}});
  });
}

}  // namespace

std::shared_ptr<SeededValue> registerAppRoutes(Router& router, Backend& backend) {
  auto apps = std::make_shared<ToolItems>(backend, "apps", "app-", "app");
  const std::string path = platformRoute("/kestrune-projects/([^/]+)/apps");
  addStoreRoute(router, "POST", path, apps, createApp);
  addStoreRoute(router, "GET", path, apps, listApps);
  addStoreRoute(router, "POST", path + "/batch-import", apps, importApps);
  addStoreRoute(router, "GET", path + "/([^/]+)", apps, getApp);
  addStoreRoute(router, "PUT", path + "/([^/]+)", apps, putApp);
  addStoreRoute<ToolItems>(router, "DELETE", path + "/([^/]+)", apps,
                           [](ToolItems& items, const Call& call, httplib::Response& response) {
                             items.remove(call, response);
                           });
  // This is the same value the routes edit, so callers see apps created, changed or imported here.
  return apps->values();
}

}  // namespace emulator
