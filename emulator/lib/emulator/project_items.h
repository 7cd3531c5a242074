#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// An id no object of `all` has yet: `prefix` and a number, the first free one from the
/// list's size plus one, as the seeded states number their objects.
std::string unusedId(const nlohmann::json& all, const std::string& prefix);

/// The project `projectId`; when there is none, nothing after answering 404 "project <id>
/// does not exist".
std::optional<Project> projectOrReply(const Backend& backend, const std::string& projectId,
                                      httplib::Response& response);

/// Objects a project keeps under one collection address (notebooks, data jobs, archives),
/// held in one list of the state document; each object carries its "project_id" and "id".
class ProjectItems {
 public:
  ProjectItems(Backend& backend, std::string member, std::string idPrefix, std::string noun)
      : backend_(backend),
        items_(std::make_shared<SeededValue>(backend.state, std::move(member),
                                             nlohmann::json::array())),
        idPrefix_(std::move(idPrefix)),
        noun_(std::move(noun)) {}

  /// Runs `use` on the project's list (every project's objects) when the project of the
  /// call's first path capture exists; otherwise answers 404.
  template <class F>
  void withProject(const Call& call, httplib::Response& response, F&& use) {
    const std::string& projectId = call.params.at(1);
    if (!knownProject(projectId, response)) return;
    items_->with([&](nlohmann::json& all) { use(all, projectId); });
  }

  /// Runs `use` on the object named by the call's second path capture; otherwise answers
  /// 404 "<noun> <id> does not exist".
  template <class F>
  void withItem(const Call& call, httplib::Response& response, F&& use) {
    withProject(call, response, [&](nlohmann::json& all, const std::string& projectId) {
      const std::string& id = call.params.at(2);
      for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->value("project_id", "") == projectId && it->value("id", "") == id) {
          use(all, it);
          return;
        }
      }
      replyNotFound(response, id);
    });
  }

  /// An id no object of the list has yet: the prefix and a number.
  std::string newId(const nlohmann::json& all) const { return unusedId(all, idPrefix_); }

  /// Whether the project exists; otherwise answers 404.
  bool knownProject(const std::string& projectId, httplib::Response& response) const {
    return projectOrReply(backend_, projectId, response).has_value();
  }

  /// An object as the platform shows it: without the emulator's own members.
  static nlohmann::json shown(const nlohmann::json& item);

  /// The part of `listed` the request's "offset" and "limit" (10 when not given) ask for.
  static nlohmann::json page(const nlohmann::json& listed, const httplib::Request& request);

  /// The project's objects as shown, in list order.
  static nlohmann::json ofProject(const nlohmann::json& all, const std::string& projectId);

 private:
  void replyNotFound(httplib::Response& response, const std::string& id) const;

  Backend& backend_;
  std::shared_ptr<SeededValue> items_;
  std::string idPrefix_;
  std::string noun_;
};

}  // namespace emulator
