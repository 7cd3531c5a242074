/*
 * Serves two separate lists seeded from the state document. Performance resources can have their
 * job quota and schedulability edited; running-job statistics are only read, up to a limit. An
 * edit changes only the resource list, so the statistics stay as seeded.
 */
#include "emulator/performance_resource_routes.h"

#include <charconv>
#include <memory>

#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/seeded_value.h"

namespace emulator {
namespace {

using nlohmann::json;

constexpr long long kMinJobQuota = 1;
constexpr long long kMaxJobQuota = 1000;
constexpr long long kMaxStatisticsLimit = 1000;

// Only JSON integers count, so 5.0 is refused; the range is 1 to 1000 inclusive.
bool validQuota(const json& quota) {
  if (!quota.is_number_integer()) return false;
  const auto value = quota.get<long long>();
  return value >= kMinJobQuota && value <= kMaxJobQuota;
}

void editResource(SeededValue& resources, const Call& call, httplib::Response& response) {
  auto body = objectBody(call, response);
  if (!body) return;
  const auto quota = body->find("job_quota");
  // The body is checked before the resource is looked up, so a bad body gets 400 even for an
  // unknown id.
  if (quota != body->end() && !validQuota(*quota)) {
    replyPlatformError(response, 400, "KS.0400", "job_quota must be a whole number in [1, 1000]");
    return;
  }
  if (!memberHasType(*body, "schedulable", "true or false", &json::is_boolean, response)) return;
  resources.with([&](json& all) {
    // The first resource with the path's id is changed and returned whole; members left out of the
    // body keep their values.
    for (auto& resource : all) {
      if (resource.value("id", "") != call.params.at(1)) continue;
      if (quota != body->end()) resource["job_quota"] = *quota;
      if (body->contains("schedulable")) resource["schedulable"] = body->at("schedulable");
      replyJson(response, 200, resource);
      return;
    }
    // Reached only when no resource matched.
    replyPlatformError(response, 404, "KS.0404",
                       "performance resource " + call.params.at(1) + " does not exist");
  });
}

void listStatistics(SeededValue& statistics, const Call& call, httplib::Response& response) {
  // Without a limit, up to 1000 entries are returned.
  long long limit = kMaxStatisticsLimit;
  if (call.request.has_param("limit")) {
    const std::string text = call.request.get_param_value("limit");
    // from_chars must use the whole text, so "10x" and "" fail. "-5" parses but falls below 1, and
    // "0" is refused too.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error != std::errc() || end != text.data() + text.size() || limit < 1 ||
        limit > kMaxStatisticsLimit) {
      replyPlatformError(response, 400, "KS.0400", "limit must be a whole number in [1, 1000]");
      return;
    }
  }
  statistics.with([&](json& all) {
    json page = json::array();
    for (const auto& entry : all) {
      // Stops once the page holds limit entries: with 5 entries and limit 2, two are returned
      // while count still reports 5.
      if (static_cast<long long>(page.size()) == limit) break;
      page.push_back(entry);
    }
    replyJson(response, 200, {{"count", all.size()}, {"performance_resources", page}});
  });
}

}  // namespace

void registerPerformanceResourceRoutes(Router& router, Backend& backend) {
  // Each SeededValue is captured by its route lambdas, so edits persist across requests.
  auto resources =
      std::make_shared<SeededValue>(backend.state, "performance_resources", json::array());
  auto statistics =
      std::make_shared<SeededValue>(backend.state, "performance_statistics", json::array());
  router.add("GET", platformRoute("/system/performance-resources"), Access::Platform,
             [resources](const Call&, httplib::Response& response) {
               resources->with([&](json& all) {
                 replyJson(response, 200, {{"resources", all}, {"count", all.size()}});
               });
             });
  router.add("PUT", platformRoute("/system/performance-resources/([^/]+)"), Access::Platform,
             [resources](const Call& call, httplib::Response& response) {
               editResource(*resources, call, response);
             });
  router.add("GET", platformRoute("/kestrune-projects/performance-resources-statistics"),
             Access::Platform, [statistics](const Call& call, httplib::Response& response) {
               listStatistics(*statistics, call, response);
             });
}

}  // namespace emulator
