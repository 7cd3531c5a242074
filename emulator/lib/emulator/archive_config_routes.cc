/*
 * Serves archive configurations from one seeded JSON list: a GET returns the list with its count,
 * and a PUT on a region marks that region current and clears the flag on every other config.
 */
#include "emulator/archive_config_routes.h"

#include <algorithm>
#include <memory>

#include "emulator/replies.h"
#include "emulator/seeded_value.h"

namespace emulator {
namespace {

using nlohmann::json;

void chooseRegion(SeededValue& configs, const Call& call, httplib::Response& response) {
  const std::string& region = call.params.at(1);
  configs.with([&](json& all) {
    // A region that no config names answers 404 before any flag changes.
    if (std::none_of(all.begin(), all.end(),
                     [&](const json& c) { return c.value("region_id", "") == region; })) {
      replyPlatformError(response, 404, "KS.0404", "region " + region + " has no archive config");
      return;
    }
    // For configs r1 (current) and r2, a PUT on r2 sets r1 false and r2 true. A config without
    // region_id compares as empty text.
    for (auto& config : all) config["current_region"] = config.value("region_id", "") == region;
    replyJson(response, 200, {{"region_id", region}, {"current_region", true}});
  });
}

}  // namespace

void registerArchiveConfigRoutes(Router& router, Backend& backend) {
  // Both routes capture configs by value, so the list lives as long as the router keeps them.
  auto configs = std::make_shared<SeededValue>(backend.state, "archive_configs", json::array());
  router.add("GET", platformRoute("/system/archive-configs"), Access::Platform,
             [configs](const Call&, httplib::Response& response) {
               configs->with([&](json& all) {
                 replyJson(response, 200, {{"count", all.size()}, {"configs", all}});
               });
             });
  router.add("PUT", platformRoute("/system/archive-configs/([^/]+)"), Access::Platform,
             [configs](const Call& call, httplib::Response& response) {
               chooseRegion(*configs, call, response);
             });
}

}  // namespace emulator
