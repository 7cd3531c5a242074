/*
 * Shared request checks for platform route handlers. Each check either passes or writes a 400 or
 * 403 platform error and reports failure, so the handler just returns without writing its own
 * reply.
 */
#include "emulator/route_checks.h"

#include "emulator/replies.h"
#include "util/json_text.h"

namespace emulator {

std::optional<nlohmann::json> objectBody(const Call& call, httplib::Response& response) {
  auto body = plyx::util::parseJsonOrDiscarded(call.request.body);
  // Text that is not JSON, and JSON that is not an object such as an array, get the same 400.
  if (body.is_discarded() || !body.is_object()) {
    replyPlatformError(response, 400, "KS.0400", "the request body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

bool memberHasType(const nlohmann::json& body, const char* key, const char* typeName,
                   bool (nlohmann::json::*isType)() const noexcept, httplib::Response& response) {
  const auto it = body.find(key);
  // isType is a member pointer such as &json::is_string; an absent member passes.
  if (it == body.end() || ((*it).*isType)()) return true;
  replyPlatformError(response, 400, "KS.0400",
                     std::string("member \"") + key + "\" must be " + typeName);
  return false;
}

std::string textMember(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool requireOwner(const Call& call, const Project& project, httplib::Response& response) {
  // The role text must be exactly "Owner".
  if (project.roleOf(call.session->userId) == "Owner") return true;
  replyPlatformError(response, 403, "KS.0403",
                     "only the owner of project " + project.name + " may do this");
  return false;
}

}  // namespace emulator
