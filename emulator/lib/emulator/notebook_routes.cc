/*
 * Keeps a project's notebooks in a ProjectItems list under the state member "notebooks". Creation
 * validates the body with creationProblem and appends a RUNNING notebook with an "nb-" id. The
 * item routes find a notebook by project and id through withItem, then read, edit, switch or erase
 * it in place in the shared list. Reads strip the emulator's own members through
 * ProjectItems::shown, so the stored "emulator_token" leaves only through the token route.
 */
#include "emulator/notebook_routes.h"

#include <chrono>
#include <memory>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// The current wall-clock time as RFC 3339 UTC text, stamped on every change.
std::string changeTime() {
  return formatRfc3339Utc(std::chrono::system_clock::now());
}

/// What a creation must carry; the message of the first thing missing, or "".
std::string creationProblem(const json& body) {
  // Checks run in a fixed order and the first failure wins: a body with only a name gets "a
  // notebook needs an image". The contents of "storages" are not checked, nor are flavour members
  // beyond cpu, gpu and memory.
  if (textMember(body, "name").empty()) return "a notebook needs a name";
  const auto image = body.find("image");
  if (image == body.end() || !image->is_object()) return "a notebook needs an image";
  const std::string type = textMember(*image, "image_type");
  if (type != "SYSTEM" && type != "CUSTOMER") return "unknown image type " + type;
  const auto flavor = body.find("flavor");
  if (flavor == body.end() || !flavor->is_object()) return "a notebook needs a flavor";
  // Each of the three must be a JSON number, so "4" given as a string is refused.
  for (const char* number : {"cpu", "gpu", "memory"}) {
    if (!flavor->contains(number) || !(*flavor)[number].is_number()) {
      return std::string("the flavor needs a number for ") + number;
    }
  }
  const auto storages = body.find("storages");
  if (storages == body.end() || !storages->is_array()) return "a notebook needs storages";
  return "";
}

void createNotebook(ProjectItems& notebooks, const Call& call, httplib::Response& response) {
  // The body is read inside withProject, so an unknown project is answered with 404 before any 400
  // about the body.
  notebooks.withProject(call, response, [&](json& all, const std::string& projectId) {
    auto body = objectBody(call, response);
    if (!body) return;
    if (const std::string problem = creationProblem(*body); !problem.empty()) {
      replyPlatformError(response, 400, "KS.0400", problem);
      return;
    }
    // newId scans the whole list, every project included, so notebook ids are unique across
    // projects.
    const std::string id = notebooks.newId(all);
    // The stored object keeps "project_id" and "emulator_token", which shown removes again on
    // every read. The reply carries only the id.
    json notebook = {{"id", id},
                     {"name", (*body)["name"]},
                     {"description", body->value("description", "")},
                     {"creator", call.session->userName},
                     {"url", "https://notebooks.example.com/" + id + "/lab"},
                     {"flavor", (*body)["flavor"]},
                     {"status", "RUNNING"},
                     {"image", (*body)["image"]},
                     {"storages", (*body)["storages"]},
                     {"create_time", changeTime()},
                     {"update_time", changeTime()},
                     {"failed_message", ""},
                     {"project_id", projectId},
                     {"emulator_token", "nb-token/" + id + "+&="}};
    all.push_back(notebook);
    replyJson(response, 201, json{{"id", id}});
  });
}

void registerNotebookItemRoutes(Router& router, const std::shared_ptr<ProjectItems>& notebooks) {
  const std::string item = platformRoute("/kestrune-projects/([^/]+)/notebooks/([^/]+)");
  router.add("GET", item, Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withItem(call, response, [&](json&, json::iterator it) {
                 replyJson(response, 200, ProjectItems::shown(*it));
               });
             });
  router.add("GET", item + "/token", Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withItem(call, response, [&](json&, json::iterator it) {
                 // A notebook seeded without "emulator_token" hands out the text "token".
                 replyJson(response, 200, json{{"token", it->value("emulator_token", "token")}});
               });
             });
  router.add("PUT", item, Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withItem(call, response, [&](json&, json::iterator it) {
                 auto body = objectBody(call, response);
                 if (!body) return;
                 // Only the description can change, and it must be a string; an empty string is
                 // accepted.
                 if (!body->contains("description") || !(*body)["description"].is_string()) {
                   replyPlatformError(response, 400, "KS.0400", "a description is required");
                   return;
                 }
                 (*it)["description"] = (*body)["description"];
                 (*it)["update_time"] = changeTime();
                 replyJson(response, 200, json::object());
               });
             });
  router.add("POST", item + "/action", Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withItem(call, response, [&](json&, json::iterator it) {
                 auto body = objectBody(call, response);
                 if (!body) return;
                 const std::string action = textMember(*body, "action");
                 // Start and stop set the status whatever it was, so stopping a stopped notebook
                 // only refreshes update_time.
                 if (action != "start" && action != "stop") {
                   replyPlatformError(response, 400, "KS.0400", "unknown action " + action);
                   return;
                 }
                 (*it)["status"] = action == "start" ? "RUNNING" : "STOPPED";
                 (*it)["update_time"] = changeTime();
                 replyJson(response, 200, json::object());
               });
             });
  router.add("DELETE", item, Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withItem(call, response, [&](json& all, json::iterator it) {
                 // The erase runs inside withItem, which returns as soon as this callback does, so
                 // the iterator is not touched after it.
                 all.erase(it);
                 replyJson(response, 200, json::object());
               });
             });
}

}  // namespace

void registerNotebookRoutes(Router& router, Backend& backend) {
  // One ProjectItems is shared by all the routes: state member "notebooks", id prefix "nb-", and
  // "notebook" as the noun in 404 messages.
  auto notebooks = std::make_shared<ProjectItems>(backend, "notebooks", "nb-", "notebook");
  const std::string collection = platformRoute("/kestrune-projects/([^/]+)/notebooks");
  router.add("POST", collection, Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               createNotebook(*notebooks, call, response);
             });
  router.add("GET", collection, Access::Platform,
             [notebooks](const Call& call, httplib::Response& response) {
               notebooks->withProject(call, response, [&](json& all, const std::string& projectId) {
                 // The list is not paged: it holds every notebook of the project in stored order,
                 // and count is their number.
                 const json listed = ProjectItems::ofProject(all, projectId);
                 replyJson(response, 200, json{{"count", listed.size()}, {"notebooks", listed}});
               });
             });
  registerNotebookItemRoutes(router, notebooks);
}

}  // namespace emulator
