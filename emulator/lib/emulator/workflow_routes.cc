/*
 * Serves a project's workflows, kept in a ToolItems collection under "workflows" with the id
 * prefix "wf-", and resolves each task's app against the apps value passed in. Create and edit
 * both run checkedDefinition, which validates the body and rewrites every task's app reference to
 * an app id, so tasks saved through them are kept by id. A read does the reverse and turns the id
 * back into an "app_info" description. Import copies a workflow from another project under a new
 * name and version. Every handler but delete runs inside withProject; the registration returns the
 * workflows' SeededValue.
 */
#include "emulator/workflow_routes.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"
#include "emulator/tool_items.h"

namespace emulator {
namespace {

using nlohmann::json;

// The platform's bounds.
constexpr std::size_t kMaxTasks = 128;
// The timeout is in minutes: 144000 minutes is 100 days.
constexpr std::int64_t kMaxTimeout = 144000;
// 1440 minutes is one day; it is used when the body's timeout is 0 or absent.
constexpr std::int64_t kDefaultTimeout = 1440;

// What a workflow list shows of each workflow.
constexpr const char* kListed[] = {"id",
                                   "name",
                                   "version",
                                   "summary",
                                   "description",
                                   "labels",
                                   "create_time",
                                   "update_time",
                                   "user_name",
                                   "source_resource_id",
                                   "source_project_name"};

// The workflows, plus the apps value used only to resolve and describe tasks' apps; one instance
// is shared by every route through a shared_ptr.
struct WorkflowStore {
  ToolItems workflows;
  std::shared_ptr<SeededValue> apps;
};

// Splits on every "::" and keeps empty pieces. "a::b" gives {"a", "b"}, "a::::b" gives {"a", "",
// "b"}, "a::" gives {"a", ""}, and text without "::" gives itself alone; at npos the substr takes
// the rest of the text.
std::vector<std::string> splitAtDoubleColons(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find("::", start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 2;
  }
}

// The id of the app of the project that a task names: an id, or the special form, whose
// source project matches an imported app's, or the project itself for an app made there.
std::optional<std::string> resolveApp(const json& apps, const std::string& projectId,
                                      const std::string& projectName, const std::string& appId) {
  // The piece count picks the form. One piece is a plain id; two pieces are name::version; three
  // also name the source project; four or more never match.
  const auto parts = splitAtDoubleColons(appId);
  for (const auto& app : apps) {
    // Only apps belonging to the workflow's own project are searched, so an app of another project
    // is not found even by its id.
    if (!ToolItems::belongs(app, projectId)) continue;
    if (parts.size() == 1 && app.value("id", "") == appId) return appId;
    if (parts.size() != 2 && parts.size() != 3) continue;
    if (app.value("name", "") != parts[0] || app.value("version", "") != parts[1]) continue;
    const std::string source = app.value("source_project_name", "");
    const std::string wanted = parts.size() == 3 ? parts[2] : projectName;
    // In project "p", "calc::1" matches an app with source "" or "p", while "calc::1::q" matches
    // only one with source "q". The first matching app in list order wins.
    if (source == wanted || (source.empty() && wanted == projectName)) return app.value("id", "");
  }
  return std::nullopt;
}

// The definition a create or edit body gives, checked as the platform checks it; nothing
// and an answer of 400 when it does not pass.
std::optional<json> checkedDefinition(WorkflowStore& store, const std::string& projectId,
                                      const json& body, httplib::Response& response) {
  // When the project is not found, its name is taken as empty while resolving apps.
  const auto project = store.workflows.backend().state.project(projectId);
  json definition = json::object();
  for (const char* key : {"name", "version", "summary", "description", "output_dir"}) {
    definition[key] = textMember(body, key);
  }
  if (definition["name"] == "" || definition["version"] == "") {
    replyPlatformError(response, 400, "KS.0400", "a workflow needs a name and a version");
    return std::nullopt;
  }
  // A "labels" member that is not an array is dropped silently rather than refused.
  definition["labels"] =
      body.contains("labels") && body["labels"].is_array() ? body["labels"] : json::array();
  const json timeout = body.value("timeout", json(0));
  if (!timeout.is_number_integer() || timeout.get<std::int64_t>() < 0 ||
      timeout.get<std::int64_t>() > kMaxTimeout) {
    replyPlatformError(response, 400, "KS.0400", "the timeout must be 1 to 144000 minutes");
    return std::nullopt;
  }
  definition["timeout"] = timeout.get<std::int64_t>() == 0 ? json(kDefaultTimeout) : timeout;
  const auto tasks = body.find("tasks");
  if (tasks == body.end() || !tasks->is_array() || tasks->empty() || tasks->size() > kMaxTasks) {
    replyPlatformError(response, 400, "KS.0400", "a workflow needs 1 to 128 tasks");
    return std::nullopt;
  }
  definition["tasks"] = json::array();
  // Tasks are resolved while the apps value is held. The first unresolvable task ends the check
  // with a 400 already in the response, and nothing is stored; a task that is not an object has an
  // empty app id and so fails.
  return store.apps->with([&](json& apps) -> std::optional<json> {
    for (const auto& task : *tasks) {
      const std::string appId = task.is_object() ? textMember(task, "app_id") : "";
      const auto resolved = resolveApp(apps, projectId, project ? project->name : "", appId);
      if (!resolved) {
        replyPlatformError(response, 400, "KS.0400", "app " + appId + " does not exist");
        return std::nullopt;
      }
      // Every other member of the task is kept; only "app_id" is rewritten, for example from
      // "calc::1" to that app's id.
      json kept = task;
      kept["app_id"] = *resolved;
      definition["tasks"].push_back(kept);
    }
    return definition;
  });
}

void createWorkflow(WorkflowStore& store, const Call& call, httplib::Response& response) {
  store.workflows.withProject(call, response, [&](json& all, const std::string& projectId) {
    const auto body = objectBody(call, response);
    if (!body) return;
    // The body is validated before uniqueness, so an invalid body answers 400 even when its name
    // and version are taken.
    auto definition = checkedDefinition(store, projectId, *body, response);
    if (!definition) return;
    // The name and version pair must be new in this project; another project may use the same
    // pair. An empty "source_project_name" then marks the workflow as made here.
    if (ToolItems::taken(all, projectId, (*definition)["name"].get<std::string>(),
                         (*definition)["version"].get<std::string>())) {
      replyPlatformError(response, 409, "KS.0409", "the workflow exists already");
      return;
    }
    (*definition)["source_project_name"] = "";
    store.workflows.create(all, *definition, projectId, call, response);
  });
}

// The workflows of the project in creation order, as a list shows them; "name" and "version"
// query values filter.
void listWorkflows(WorkflowStore& store, const Call& call, httplib::Response& response) {
  store.workflows.withProject(call, response, [&](json& all, const std::string& projectId) {
    json listed = json::array();
    // ToolItems::selected applies the "name" and "version" query filters.
    for (const auto& workflow : ToolItems::selected(all, projectId, call.request)) {
      json item = json::object();
      // Only the kListed members are copied, so tasks, timeout and output_dir never appear in a
      // list; a member the workflow lacks is left out rather than set to null.
      for (const char* key : kListed) {
        if (workflow.contains(key)) item[key] = workflow[key];
      }
      listed.push_back(item);
    }
    replyJson(response, 200, json{{"workflows", listed}, {"count", listed.size()}});
  });
}

// A task as a read shows it: its app described, with the app's parameters when asked for.
json readTask(const json& task, const json& apps, bool parameters) {
  json shown = task;
  // The top-level "app_id" is removed from the shown task and reappears inside "app_info".
  shown.erase("app_id");
  // A seeded task that already carries "app_info" is shown exactly as stored.
  if (task.contains("app_info")) return shown;
  const std::string appId = task.value("app_id", "");
  json info = {{"app_id", appId}};
  // If no app has the id, "app_info" holds only "app_id"; if several do, the last one in the list
  // wins.
  for (const auto& app : apps) {
    if (app.value("id", "") != appId) continue;
    info["app_name"] = app.value("name", "");
    info["app_version"] = app.value("version", "");
    info["app_src_project_name"] = app.value("source_project_name", "");
    if (parameters) {
      info["app_input_parameters"] = app.value("inputs", json::array());
      info["app_output_parameters"] = app.value("outputs", json::array());
    }
  }
  shown["app_info"] = info;
  return shown;
}

void getWorkflow(WorkflowStore& store, const Call& call, httplib::Response& response) {
  // Only the exact header value "true" adds the parameters.
  const bool parameters = call.request.get_header_value("Show-Param-Detail") == "true";
  store.workflows.withProject(call, response, [&](json& all, const std::string& projectId) {
    const json* workflow = ToolItems::find(all, projectId, call.params.at(2));
    if (!workflow) return store.workflows.replyNotFound(response, call.params.at(2));
    json shown = *workflow;
    // "project_id" is dropped from the answer, and the tasks are rebuilt through readTask.
    shown.erase("project_id");
    shown["tasks"] = json::array();
    store.apps->with([&](json& apps) {
      for (const auto& task : workflow->value("tasks", json::array())) {
        shown["tasks"].push_back(readTask(task, apps, parameters));
      }
    });
    replyJson(response, 200, shown);
  });
}

// The body replaces the workflow's definition; its name and version cannot change.
void putWorkflow(WorkflowStore& store, const Call& call, httplib::Response& response) {
  store.workflows.withProject(call, response, [&](json& all, const std::string& projectId) {
    const auto body = objectBody(call, response);
    if (!body) return;
    // The body is checked before the workflow is looked up, so a bad body for a missing workflow
    // answers 400, not 404.
    auto definition = checkedDefinition(store, projectId, *body, response);
    if (!definition) return;
    json* workflow = ToolItems::find(all, projectId, call.params.at(2));
    if (!workflow) return store.workflows.replyNotFound(response, call.params.at(2));
    // The stored name and version must be equal to the body's; a new pair needs a new workflow.
    if ((*workflow)["name"] != (*definition)["name"] ||
        (*workflow)["version"] != (*definition)["version"]) {
      replyPlatformError(response, 400, "KS.0400",
                         "the name and version of a workflow cannot change");
      return;
    }
    // These members come from the stored workflow, so the body cannot set them. Everything else is
    // replaced whole, and members the body omits fall back to checkedDefinition's defaults.
    for (const char* kept : {"id", "project_id", "user_name", "create_time", "source_project_name",
                             "source_resource_id"}) {
      if (workflow->contains(kept)) (*definition)[kept] = (*workflow)[kept];
    }
    (*definition)["update_time"] = formatRfc3339Utc(std::chrono::system_clock::now());
    *workflow = *definition;
    replyJson(response, 200, json::object());
  });
}

// Copies one workflow of the source project under the destination name and version.
void importWorkflow(WorkflowStore& store, const Call& call, httplib::Response& response) {
  store.workflows.withProject(call, response, [&](json& all, const std::string& projectId) {
    const auto body = objectBody(call, response);
    if (!body) return;
    const std::string sourceId = textMember(*body, "source_project_id");
    const std::string workflowId = textMember(*body, "source_workflow_id");
    const std::string name = textMember(*body, "destination_workflow_name");
    const std::string version = textMember(*body, "destination_workflow_version");
    // The source project must exist in the state; an unknown id, or an empty name or version,
    // answers 400.
    const auto source = store.workflows.backend().state.project(sourceId);
    if (!source || name.empty() || version.empty()) {
      replyPlatformError(response, 400, "KS.0400",
                         "an import needs a source project, a workflow, a name and a version");
      return;
    }
    // One list holds the workflows of every project, so the original is found in it under the
    // source project's id.
    const json* original = ToolItems::find(all, sourceId, workflowId);
    if (!original) return store.workflows.replyNotFound(response, workflowId);
    // Uniqueness is checked in the destination project only.
    if (ToolItems::taken(all, projectId, name, version)) {
      replyPlatformError(response, 409, "KS.0409", "the workflow exists already");
      return;
    }
    json copy =
        store.workflows.copied(all, *original, projectId, name, version, source->name, workflowId);
    ToolItems::stampCreated(copy, call);
    // The reply reads the copy's id before the copy is moved into the list.
    replyJson(response, 200, json{{"workflow_id", copy["id"]}, {"status", "SUCCESS"}});
    all.push_back(std::move(copy));
  });
}

}  // namespace

std::shared_ptr<SeededValue> registerWorkflowRoutes(Router& router, Backend& backend,
                                                    std::shared_ptr<SeededValue> apps) {
  // Every route handler shares this one store through the shared_ptr, so it lives as long as any
  // of them.
  auto store = std::shared_ptr<WorkflowStore>(
      new WorkflowStore{ToolItems(backend, "workflows", "wf-", "workflow"), std::move(apps)});
  const std::string workflows = platformRoute("/kestrune-projects/([^/]+)/workflows");
  addStoreRoute(router, "POST", workflows, store, createWorkflow);
  addStoreRoute(router, "GET", workflows, store, listWorkflows);
  addStoreRoute(router, "POST", workflows + "/import", store, importWorkflow);
  addStoreRoute(router, "GET", workflows + "/([^/]+)", store, getWorkflow);
  addStoreRoute(router, "PUT", workflows + "/([^/]+)", store, putWorkflow);
  addStoreRoute<WorkflowStore>(
      router, "DELETE", workflows + "/([^/]+)", store,
      [](WorkflowStore& kept, const Call& call, httplib::Response& response) {
        kept.workflows.remove(call, response);
      });
  // These values are what jobs are later made from.
  return store->workflows.values();
}

}  // namespace emulator
