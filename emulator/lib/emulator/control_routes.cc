/*
 * Serves the /__control routes a test uses to steer the emulator: fault rules, the log of recorded
 * requests, the whole state document, and session tokens. Every route is Access::Open and acts on
 * the Backend captured by reference, so the backend must outlive the router. faultFromJson and
 * faultToJson translate between fault rules and JSON through one name table, and requestToJson
 * shapes recorded requests for the log. Errors answer with {"error": message}.
 */
#include "emulator/control_routes.h"

#include <map>
#include <regex>
#include <stdexcept>

#include "emulator/replies.h"
#include "emulator/state_document.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// The single table of action names, read forward when parsing a fault and backward when printing
// one.
const std::map<std::string, FaultAction> kActions = {{"fail", FaultAction::Fail},
                                                     {"delay", FaultAction::Delay},
                                                     {"drop", FaultAction::Drop},
                                                     {"trickle", FaultAction::Trickle},
                                                     {"ignore_offset", FaultAction::IgnoreOffset},
                                                     {"raise_count", FaultAction::RaiseCount}};

void replyControlError(httplib::Response& response, int status, const std::string& message) {
  replyJson(response, status, {{"error", message}});
}

// A missing key gives the fallback; a present one must be a JSON integer, so 3.0 or "3" is
// rejected with invalid_argument.
int integerMember(const json& value, const char* key, int fallback) {
  if (!value.contains(key)) return fallback;
  if (!value[key].is_number_integer()) {
    throw std::invalid_argument(std::string("\"") + key + "\" must be an integer");
  }
  return value[key].get<int>();
}

json parseBody(const httplib::Request& request) {
  json body = plyx::util::parseJsonOrDiscarded(request.body);
  // A body that is not JSON becomes invalid_argument, which addFault and replaceState answer with
  // 400.
  if (body.is_discarded()) throw std::invalid_argument("the body is not JSON");
  return body;
}

void addFault(Backend& backend, const Call& call, httplib::Response& response) {
  try {
    Fault fault = faultFromJson(parseBody(call.request));
    // faultFromJson keeps the path pattern as text; a regex_error raised while adding the rule is
    // answered 400 as well.
    backend.faults.add(fault);
    replyJson(response, 201, faultToJson(fault));
  } catch (const std::invalid_argument& error) {
    replyControlError(response, 400, error.what());
  } catch (const std::regex_error& error) {
    replyControlError(response, 400,
                      std::string("\"path\" is not a valid pattern: ") + error.what());
  }
}

void listFaults(const Backend& backend, httplib::Response& response) {
  json faults = json::array();
  // Faults appear in the order the injector lists them.
  for (const auto& fault : backend.faults.list()) faults.push_back(faultToJson(fault));
  replyJson(response, 200, faults);
}

void listRequests(const Backend& backend, httplib::Response& response) {
  json requests = json::array();
  for (const auto& request : backend.recorder.requests())
    requests.push_back(requestToJson(request));
  replyJson(response, 200, requests);
}

void replaceState(Backend& backend, const Call& call, httplib::Response& response) {
  try {
    // Any std::exception from parsing or from reset answers 400; on success the reply is the
    // stored snapshot, so a test sees what was kept.
    backend.state.reset(parseBody(call.request));
    replyJson(response, 200, backend.state.snapshot());
  } catch (const std::exception& error) {
    replyControlError(response, 400, error.what());
  }
}

// Lets a test call platform routes without going through a signed token request.
void issueTestToken(Backend& backend, const Call& call, httplib::Response& response) {
  json body = plyx::util::parseJsonOrDiscarded(call.request.body);
  // A body that is not an object, or has no text user_id, leaves the id empty and the lookup
  // result decides the answer.
  std::string userId = body.is_object() && body.contains("user_id") && body["user_id"].is_string()
                           ? body["user_id"].get<std::string>()
                           : "";
  auto user = backend.state.userById(userId);
  if (!user) {
    replyControlError(response, 404, "no user with id \"" + userId + "\"");
    return;
  }
  auto settings = backend.state.settings();
  // The session takes the region from the current settings.
  replyJson(response, 201,
            {{"token", backend.tokens.issue(newSession(settings, *user, settings.region))}});
}

}  // namespace

// Checks run in a fixed order and the first problem throws invalid_argument: path, method, action,
// the integers, every, headers, status, then content_type.
Fault faultFromJson(const json& value) {
  if (!value.is_object()) throw std::invalid_argument("a fault must be a JSON object");
  Fault fault;
  if (!value.contains("path") || !value["path"].is_string()) {
    throw std::invalid_argument("\"path\" (a pattern of the request path) is required");
  }
  fault.pathPattern = value["path"].get<std::string>();
  if (value.contains("method")) {
    if (!value["method"].is_string()) throw std::invalid_argument("\"method\" must be text");
    fault.method = value["method"].get<std::string>();
  }
  // An absent action means "fail"; any name outside kActions is rejected.
  std::string action = value.value("action", std::string("fail"));
  auto found = kActions.find(action);
  if (found == kActions.end()) {
    throw std::invalid_argument(
        "\"action\" must be \"fail\", \"delay\", \"drop\", \"trickle\", \"ignore_offset\" or "
        "\"raise_count\"");
  }
  fault.action = found->second;
  // status defaults to the value Fault starts with; delay_ms and times default to 0, every and
  // count_step to 1. count_step gets no range check.
  fault.status = integerMember(value, "status", fault.status);
  fault.delayMs = integerMember(value, "delay_ms", 0);
  fault.times = integerMember(value, "times", 0);
  fault.every = integerMember(value, "every", 1);
  fault.countStep = integerMember(value, "count_step", 1);
  if (fault.times < 0 || fault.delayMs < 0) {
    throw std::invalid_argument("\"times\" and \"delay_ms\" must not be negative");
  }
  if (fault.every < 1) throw std::invalid_argument("\"every\" must be at least 1");
  if (value.contains("headers")) {
    const json& headers = value["headers"];
    if (!headers.is_object()) throw std::invalid_argument("\"headers\" must be an object");
    for (const auto& [name, text] : headers.items()) {
      if (!text.is_string()) throw std::invalid_argument("header values must be text");
      fault.headers.emplace_back(name, text.get<std::string>());
    }
  }
  // The range check comes after parsing, so it also covers the default status: anything outside
  // 100 to 599 is rejected.
  if (fault.status < 100 || fault.status > 599) {
    throw std::invalid_argument("\"status\" must be an HTTP status code");
  }
  if (value.contains("body")) {
    const json& body = value["body"];
    // A text body is kept verbatim and marked text/plain; any other JSON is dumped to text and
    // keeps Fault's default content type. An explicit content_type overrides either, so {"body":
    // "down", "content_type": "text/html"} gives text/html.
    fault.body = body.is_string() ? body.get<std::string>() : plyx::util::dumpJson(body);
    if (body.is_string()) fault.contentType = "text/plain";
  }
  if (value.contains("content_type")) {
    if (!value["content_type"].is_string()) {
      throw std::invalid_argument("\"content_type\" must be text");
    }
    fault.contentType = value["content_type"].get<std::string>();
  }
  return fault;
}

json faultToJson(const Fault& fault) {
  std::string action;
  // The reverse lookup scans all six entries, and the last name matching the action wins.
  for (const auto& [name, value] : kActions) {
    if (value == fault.action) action = name;
  }
  json headers = json::object();
  for (const auto& [name, value] : fault.headers) headers[name] = value;
  return {
      {"method", fault.method}, {"path", fault.pathPattern},    {"action", action},
      {"status", fault.status}, {"body", fault.body},           {"content_type", fault.contentType},
      {"headers", headers},     {"delay_ms", fault.delayMs},    {"times", fault.times},
      {"every", fault.every},   {"count_step", fault.countStep}};
}

json requestToJson(const RecordedRequest& request) {
  json headers = json::object();
  for (const auto& [name, value] : request.headers) {
    // Repeated header names are joined in recorded order: Accept "a" then Accept "b" give "a, b".
    if (headers.contains(name)) {
      headers[name] = headers[name].get<std::string>() + ", " + value;
    } else {
      headers[name] = value;
    }
  }
  return {{"method", request.method},
          {"path", request.path},
          {"query", request.query},
          {"headers", headers},
          {"body", request.body}};
}

void registerControlRoutes(Router& router, Backend& backend) {
  const std::string prefix = "/__control";
  router.add("POST", prefix + "/faults", Access::Open,
             [&backend](const Call& call, httplib::Response& response) {
               addFault(backend, call, response);
             });
  router.add(
      "GET", prefix + "/faults", Access::Open,
      [&backend](const Call&, httplib::Response& response) { listFaults(backend, response); });
  // Clearing faults, recorded requests or tokens answers 200 with an empty object.
  router.add("DELETE", prefix + "/faults", Access::Open,
             [&backend](const Call&, httplib::Response& response) {
               backend.faults.reset();
               replyJson(response, 200, json::object());
             });
  router.add(
      "GET", prefix + "/requests", Access::Open,
      [&backend](const Call&, httplib::Response& response) { listRequests(backend, response); });
  router.add("DELETE", prefix + "/requests", Access::Open,
             [&backend](const Call&, httplib::Response& response) {
               backend.recorder.clear();
               replyJson(response, 200, json::object());
             });
  // GET returns the live snapshot; PUT replaces the whole document through replaceState.
  router.add("GET", prefix + "/state", Access::Open,
             [&backend](const Call&, httplib::Response& response) {
               replyJson(response, 200, backend.state.snapshot());
             });
  router.add("PUT", prefix + "/state", Access::Open,
             [&backend](const Call& call, httplib::Response& response) {
               replaceState(backend, call, response);
             });
  router.add("POST", prefix + "/tokens", Access::Open,
             [&backend](const Call& call, httplib::Response& response) {
               issueTestToken(backend, call, response);
             });
  // As if the identity service had revoked every token it issued: cached ones are refused.
  router.add("DELETE", prefix + "/tokens", Access::Open,
             [&backend](const Call&, httplib::Response& response) {
               backend.tokens.clear();
               replyJson(response, 200, json::object());
             });
}

}  // namespace emulator
