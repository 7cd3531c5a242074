/*
 * Serves one platform-wide list of labels kept in a SeededValue built from the state document.
 * Creation checks the body before it takes the list, then checks that the name is unique and
 * appends in the same with call. Batch deletion validates every id before it rewrites the list.
 * All three handlers share the list through one shared pointer, so a label made by one route is
 * seen by the others.
 */
#include "emulator/label_routes.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/seeded_value.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// Lengths are compared with size(), so they count bytes of the UTF-8 text, not characters.
constexpr std::size_t kMaxLabelNameLength = 64;
constexpr std::size_t kMaxDescriptionLength = 255;

// A linear scan in which a stored label without a "name" compares as the empty string. That never
// equals a checked name, since empty names are refused.
bool hasName(const json& labels, const std::string& name) {
  return std::any_of(labels.begin(), labels.end(),
                     [&](const json& label) { return label.value("name", "") == name; });
}

void createLabel(SeededValue& labels, const Call& call, httplib::Response& response) {
  auto body = objectBody(call, response);
  if (!body) return;
  const std::string name = textMember(*body, "name");
  if (name.empty() || name.size() > kMaxLabelNameLength) {
    replyPlatformError(response, 400, "KS.0400", "name must be text of 1 to 64 characters");
    return;
  }
  // The description is optional; when present it must be a string, and a label created without one
  // stores "".
  const auto description = body->find("description");
  if (description != body->end() &&
      (!description->is_string() ||
       description->get<std::string>().size() > kMaxDescriptionLength)) {
    replyPlatformError(response, 400, "KS.0400",
                       "description must be text of at most 255 characters");
    return;
  }
  // The name check runs on the list as with hands it over, right before the push, so it sees every
  // label stored so far.
  labels.with([&](json& all) {
    if (hasName(all, name)) {
      replyPlatformError(response, 409, "KS.0409", "label " + name + " already exists");
      return;
    }
    const std::string now = formatRfc3339Utc(std::chrono::system_clock::now());
    // unusedId with prefix "label-" starts at the list size plus one: with label-1 and label-3
    // stored it tries label-3, finds it taken and gives label-4. Creation and update time are the
    // same instant.
    json label = {{"id", unusedId(all, "label-")},
                  {"name", name},
                  {"description", description == body->end() ? json("") : *description},
                  {"status", "ACTIVE"},
                  {"creator", call.session->userName},
                  {"create_time", now},
                  {"update_time", now}};
    all.push_back(label);
    replyJson(response, 201, label);
  });
}

// All or nothing: one unknown id leaves every label in place.
void deleteLabels(SeededValue& labels, const Call& call, httplib::Response& response) {
  auto body = objectBody(call, response);
  if (!body) return;
  const auto ids = body->find("ids");
  if (ids == body->end() || !ids->is_array() || ids->empty() ||
      !std::all_of(ids->begin(), ids->end(), [](const json& id) { return id.is_string(); })) {
    replyPlatformError(response, 400, "KS.0400", "ids must be a non-empty list of label ids");
    return;
  }
  // The set drops repeated ids, so ["a","a"] deletes one label and reports 1. It is also sorted,
  // so a 404 names the smallest unknown id rather than the first one sent.
  std::set<std::string> wanted;
  for (const auto& id : *ids) wanted.insert(id.get<std::string>());
  labels.with([&](json& all) {
    for (const auto& id : wanted) {
      if (std::none_of(all.begin(), all.end(),
                       [&](const json& label) { return label.value("id", "") == id; })) {
        replyPlatformError(response, 404, "KS.0404", "label " + id + " does not exist");
        return;
      }
    }
    json kept = json::array();
    for (const auto& label : all) {
      if (!wanted.contains(label.value("id", ""))) kept.push_back(label);
    }
    all = std::move(kept);
    replyJson(response, 200, {{"deleted", wanted.size()}});
  });
}

}  // namespace

void registerLabelRoutes(Router& router, Backend& backend) {
  auto labels = std::make_shared<SeededValue>(backend.state, "labels", json::array());
  router.add("GET", platformRoute("/system/labels"), Access::Platform,
             [labels](const Call&, httplib::Response& response) {
               labels->with([&](json& all) {
                 replyJson(response, 200, {{"count", all.size()}, {"labels", all}});
               });
             });
  router.add("POST", platformRoute("/system/labels"), Access::Platform,
             [labels](const Call& call, httplib::Response& response) {
               createLabel(*labels, call, response);
             });
  router.add("POST", platformRoute("/system/labels/batch-delete"), Access::Platform,
             [labels](const Call& call, httplib::Response& response) {
               deleteLabels(*labels, call, response);
             });
}

}  // namespace emulator
