#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "emulator/backend.h"
#include "emulator/router.h"
#include "emulator/seeded_value.h"

namespace emulator {

/// Apps or workflows: what a project keeps by name and version under one collection
/// address, held in a list of the state document that other route groups read as well
/// (workflows name apps, jobs run workflows), which is why the list is shared here where
/// ProjectItems keeps its own. Each object carries its "project_id" and "id".
class ToolItems {
 public:
  ToolItems(Backend& backend, std::string member, std::string idPrefix, std::string noun);

  /// The list, for the route groups that read it.
  const std::shared_ptr<SeededValue>& values() const { return items_; }

  Backend& backend() const { return backend_; }

  /// Runs `use(all, projectId)` on the list (every project's objects) when the project of
  /// the call's first path capture exists; otherwise answers 404.
  template <class F>
  void withProject(const Call& call, httplib::Response& response, F&& use) {
    const std::string& projectId = call.params.at(1);
    if (!knownProject(projectId, response)) return;
    items_->with([&](nlohmann::json& all) { use(all, projectId); });
  }

  /// Whether `item` is an object of the project.
  static bool belongs(const nlohmann::json& item, const std::string& projectId);

  /// The project's object with this id, or null.
  static nlohmann::json* find(nlohmann::json& all, const std::string& projectId,
                              const std::string& id);

  /// Answers 404 "<noun> <id> does not exist".
  void replyNotFound(httplib::Response& response, const std::string& id) const;

  /// Whether the project keeps an object of this name and version already.
  static bool taken(const nlohmann::json& all, const std::string& projectId,
                    const std::string& name, const std::string& version);

  /// The project's objects that the request's "name" and "version" query values select
  /// (each only when given), in list order.
  static nlohmann::json selected(const nlohmann::json& all, const std::string& projectId,
                                 const httplib::Request& request);

  /// Adds `item` as a new object of the project: a new id, the caller as its user, created
  /// and updated now. Answers 201 with the id.
  void create(nlohmann::json& all, nlohmann::json item, const std::string& projectId,
              const Call& call, httplib::Response& response) const;

  /// `original` as a copy in the project under `name` and `version`, with a new id and the
  /// project and id it came from.
  nlohmann::json copied(const nlohmann::json& all, const nlohmann::json& original,
                        const std::string& projectId, const std::string& name,
                        const std::string& version, const std::string& sourceProjectName,
                        const std::string& sourceId) const;

  /// Sets the caller as the object's user and now as its creation and update time.
  static void stampCreated(nlohmann::json& item, const Call& call);

  /// The route that removes the project's object named by the call's second path capture.
  void remove(const Call& call, httplib::Response& response);

 private:
  bool knownProject(const std::string& projectId, httplib::Response& response) const;
  std::string newId(const nlohmann::json& all) const;

  Backend& backend_;
  std::shared_ptr<SeededValue> items_;
  std::string idPrefix_;
  std::string noun_;
};

/// Registers `handler` for the platform calls of `method` to `pattern`, handing it `store`.
template <class Store>
void addStoreRoute(Router& router, const char* method, const std::string& pattern,
                   std::shared_ptr<Store> store,
                   void (*handler)(Store&, const Call&, httplib::Response&)) {
  router.add(method, pattern, Access::Platform,
             [store, handler](const Call& call, httplib::Response& response) {
               handler(*store, call, response);
             });
}

}  // namespace emulator
