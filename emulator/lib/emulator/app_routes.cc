#include "emulator/app_routes.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/seeded_value.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

std::string newId(const json& apps) {
  for (std::size_t n = apps.size() + 1;; ++n) {
    std::string id = "app-" + std::to_string(n);
    if (std::none_of(apps.begin(), apps.end(),
                     [&](const json& app) { return app.value("id", "") == id; })) {
      return id;
    }
  }
}

bool knownProject(Backend& backend, const std::string& projectId, httplib::Response& response) {
  if (backend.state.project(projectId)) return true;
  replyPlatformError(response, 404, "KS.0404", "project " + projectId + " does not exist");
  return false;
}

void createApp(Backend& backend, SeededValue& apps, const Call& call,
               httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  if (!knownProject(backend, projectId, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  const std::string name = textMember(*body, "name");
  const std::string version = textMember(*body, "version");
  if (name.empty() || version.empty()) {
    replyPlatformError(response, 400, "KS.0400", "an app needs a name and a version");
    return;
  }
  apps.with([&](json& all) {
    const bool taken = std::any_of(all.begin(), all.end(), [&](const json& app) {
      return app.value("project_id", "") == projectId && app.value("name", "") == name &&
             app.value("version", "") == version;
    });
    if (taken) {
      replyPlatformError(response, 409, "KS.0409",
                         "app " + name + ":" + version + " already exists");
      return;
    }
    json app = *body;
    app["id"] = newId(all);
    app["project_id"] = projectId;
    app["user_name"] = call.session->userName;
    app["create_time"] = formatRfc3339Utc(std::chrono::system_clock::now());
    app["update_time"] = app["create_time"];
    all.push_back(app);
    replyJson(response, 201, json{{"id", app["id"]}});
  });
}

// The apps of the project in creation order; "name" and "version" query values filter.
void listApps(Backend& backend, SeededValue& apps, const Call& call, httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  if (!knownProject(backend, projectId, response)) return;
  apps.with([&](json& all) {
    json listed = json::array();
    for (const auto& app : all) {
      if (app.value("project_id", "") != projectId) continue;
      bool wanted = true;
      for (const char* key : {"name", "version"}) {
        if (call.request.has_param(key) && app.value(key, "") != call.request.get_param_value(key)) {
          wanted = false;
        }
      }
      if (wanted) listed.push_back(app);
    }
    replyJson(response, 200, json{{"apps", listed}, {"count", listed.size()}});
  });
}

void deleteApp(Backend& backend, SeededValue& apps, const Call& call, httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  const std::string& appId = call.params.at(2);
  if (!knownProject(backend, projectId, response)) return;
  apps.with([&](json& all) {
    for (auto it = all.begin(); it != all.end(); ++it) {
      if (it->value("project_id", "") == projectId && it->value("id", "") == appId) {
        all.erase(it);
        replyJson(response, 200, json::object());
        return;
      }
    }
    replyPlatformError(response, 404, "KS.0404", "app " + appId + " does not exist");
  });
}

void getApp(Backend& backend, SeededValue& apps, const Call& call, httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  const std::string& appId = call.params.at(2);
  if (!knownProject(backend, projectId, response)) return;
  apps.with([&](json& all) {
    for (const auto& app : all) {
      if (app.value("project_id", "") == projectId && app.value("id", "") == appId) {
        replyJson(response, 200, app);
        return;
      }
    }
    replyPlatformError(response, 404, "KS.0404", "app " + appId + " does not exist");
  });
}

// The body replaces the app's definition; where it keeps the app stays.
void putApp(Backend& backend, SeededValue& apps, const Call& call, httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  const std::string& appId = call.params.at(2);
  if (!knownProject(backend, projectId, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  apps.with([&](json& all) {
    for (auto& app : all) {
      if (app.value("project_id", "") != projectId || app.value("id", "") != appId) continue;
      json changed = *body;
      changed["id"] = appId;
      changed["project_id"] = projectId;
      for (const char* kept : {"user_name", "create_time", "source_resource_id"}) {
        if (app.contains(kept)) changed[kept] = app[kept];
      }
      changed["update_time"] = formatRfc3339Utc(std::chrono::system_clock::now());
      app = changed;
      replyJson(response, 200, json::object());
      return;
    }
    replyPlatformError(response, 404, "KS.0404", "app " + appId + " does not exist");
  });
}

// Copies each named app of the source project; 207 when any of them could not be copied.
void importApps(Backend& backend, SeededValue& apps, const Call& call,
                httplib::Response& response) {
  const std::string& projectId = call.params.at(1);
  if (!knownProject(backend, projectId, response)) return;
  auto body = objectBody(call, response);
  if (!body) return;
  const std::string sourceId = textMember(*body, "source_project_id");
  const auto source = backend.state.project(sourceId);
  const auto wanted = body->find("import_apps");
  if (!source || wanted == body->end() || !wanted->is_array()) {
    replyPlatformError(response, 400, "KS.0400",
                       "an import needs a source project and a list of apps");
    return;
  }
  apps.with([&](json& all) {
    json results = json::array();
    bool partly = false;
    for (const auto& item : *wanted) {
      const std::string appId = item.is_object() ? textMember(item, "source_app_id") : "";
      const std::string name = item.is_object() ? textMember(item, "destination_app_name") : "";
      const std::string version =
          item.is_object() ? textMember(item, "destination_app_version") : "";
      const auto original = std::find_if(all.begin(), all.end(), [&](const json& app) {
        return app.value("project_id", "") == sourceId && app.value("id", "") == appId;
      });
      const bool taken = std::any_of(all.begin(), all.end(), [&](const json& app) {
        return app.value("project_id", "") == projectId && app.value("name", "") == name &&
               app.value("version", "") == version;
      });
      if (original == all.end() || taken) {
        partly = true;
        results.push_back({{"source_app_id", appId},
                           {"status", "FAILED"},
                           {"error_msg", taken ? "the app exists already" : "no such app"}});
        continue;
      }
      json copy = *original;
      copy["id"] = newId(all);
      copy["project_id"] = projectId;
      copy["name"] = name;
      copy["version"] = version;
      copy["source_project_name"] = source->name;
      copy["source_resource_id"] = appId;
      all.push_back(copy);
      results.push_back({{"source_app_id", appId}, {"status", "SUCCESS"}, {"app_id", copy["id"]}});
    }
    replyJson(response, partly ? 207 : 200, json{{"results", results}});
  });
}

}  // namespace

std::shared_ptr<SeededValue> registerAppRoutes(Router& router, Backend& backend) {
  auto apps = std::make_shared<SeededValue>(backend.state, "apps", json::array());
  router.add("POST", platformRoute("/kestrune-projects/([^/]+)/apps"), Access::Platform,
             [&backend, apps](const Call& call, httplib::Response& response) {
               createApp(backend, *apps, call, response);
             });
  router.add("GET", platformRoute("/kestrune-projects/([^/]+)/apps"), Access::Platform,
             [&backend, apps](const Call& call, httplib::Response& response) {
               listApps(backend, *apps, call, response);
             });
  router.add("POST", platformRoute("/kestrune-projects/([^/]+)/apps/batch-import"),
             Access::Platform, [&backend, apps](const Call& call, httplib::Response& response) {
               importApps(backend, *apps, call, response);
             });
  router.add("GET", platformRoute("/kestrune-projects/([^/]+)/apps/([^/]+)"), Access::Platform,
             [&backend, apps](const Call& call, httplib::Response& response) {
               getApp(backend, *apps, call, response);
             });
  router.add("PUT", platformRoute("/kestrune-projects/([^/]+)/apps/([^/]+)"), Access::Platform,
             [&backend, apps](const Call& call, httplib::Response& response) {
               putApp(backend, *apps, call, response);
             });
  router.add("DELETE", platformRoute("/kestrune-projects/([^/]+)/apps/([^/]+)"), Access::Platform,
             [&backend, apps](const Call& call, httplib::Response& response) {
               deleteApp(backend, *apps, call, response);
             });
  return apps;
}

}  // namespace emulator
