/*
 * Writes JSON replies into an httplib response: replyJson sets the status and body, and the two
 * error helpers wrap a message in the platform or the identity error shape.
 */
#include "emulator/replies.h"

#include "util/json_text.h"

namespace emulator {

void replyJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(plyx::util::dumpJson(body), "application/json");
}

void replyPlatformError(httplib::Response& response, int status, const std::string& code,
                        const std::string& message) {
  replyJson(response, status, {{"error_code", code}, {"error_msg", message}});
}

void replyIdentityError(httplib::Response& response, int status, const std::string& message) {
  // Only 401 and 400 get their own title; every other status is titled "Error".
  const char* title = status == 401 ? "Unauthorized" : status == 400 ? "Bad Request" : "Error";
  replyJson(response, status,
            {{"error", {{"code", status}, {"title", title}, {"message", message}}}});
}

}  // namespace emulator
