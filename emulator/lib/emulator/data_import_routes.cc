/*
 * Registers two platform POST routes under a project's datas address that check data import
 * requests and store each accepted one in a shared ProjectItems list named "data_imports". Both
 * handlers run inside withProject, which passes them the whole list and a project id. keep then
 * stamps the body and appends it.
 */
#include "emulator/data_import_routes.h"

#include <memory>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"

namespace emulator {
namespace {

using nlohmann::json;

// True only when the member exists, is an array with at least one element and every element is a
// string; a missing member, an empty array or a list such as ["a", 1] all give false.
bool nonEmptyTextList(const json& body, const char* key) {
  const auto list = body.find(key);
  if (list == body.end() || !list->is_array() || list->empty()) return false;
  for (const auto& item : *list) {
    if (!item.is_string()) return false;
  }
  return true;
}

/// Keeps an accepted request and answers with `status`.
void keep(json& all, ProjectItems& imports, json body, const std::string& projectId,
          const char* kind, int status, httplib::Response& response) {
  // The client's own "id", "kind" or "project_id" members are overwritten, and the reply carries
  // only the new id.
  body["id"] = imports.newId(all);
  body["kind"] = kind;
  body["project_id"] = projectId;
  all.push_back(body);
  replyJson(response, status, json{{"id", body["id"]}});
}

}  // namespace

void registerDataImportRoutes(Router& router, Backend& backend) {
  auto imports = std::make_shared<ProjectItems>(backend, "data_imports", "import-", "import");
  const std::string datas = platformRoute("/kestrune-projects/([^/]+)/datas");
  router.add("POST", datas + "/import-from-network", Access::Platform,
             [imports](const Call& call, httplib::Response& response) {
               imports->withProject(call, response, [&](json& all, const std::string& projectId) {
                 auto body = objectBody(call, response);
                 if (!body) return;
                 if (!nonEmptyTextList(*body, "urls")) {
                   replyPlatformError(response, 400, "KS.0400", "an import needs addresses");
                   return;
                 }
                 keep(all, *imports, *body, projectId, "network", 202, response);
               });
             });
  router.add("POST", datas + "/quote", Access::Platform,
             [imports, &backend](const Call& call, httplib::Response& response) {
               imports->withProject(call, response, [&](json& all, const std::string& projectId) {
                 auto body = objectBody(call, response);
                 if (!body) return;
                 const std::string source = textMember(*body, "quote_project_id");
                 // A source beginning with "QARN:" or "QARNFS:" skips the project lookup. Any
                 // other source, an empty one included, must pass projectOrReply; when it fails,
                 // the handler returns without storing anything.
                 const bool storage = source.starts_with("QARN:") || source.starts_with("QARNFS:");
                 if (!storage && !projectOrReply(backend, source, response)) return;
                 if (!nonEmptyTextList(*body, "sub_paths")) {
                   replyPlatformError(response, 400, "KS.0400", "a quote needs folders");
                   return;
                 }
                 keep(all, *imports, *body, projectId, "quote", 200, response);
               });
             });
}

}  // namespace emulator
