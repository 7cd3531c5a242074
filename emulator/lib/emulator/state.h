#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/model.h"
#include "emulator/state_document.h"

namespace emulator {

/// The in-memory platform data. Every accessor returns copies taken under the lock, so route
/// handlers on different server threads never see a half-made change.
class State {
 public:
  State() = default;
  /// Throws StateError when the document is malformed.
  explicit State(const nlohmann::json& document);

  /// Replaces all data with a new document. Throws StateError and keeps the old data then.
  void reset(const nlohmann::json& document);

  PlatformSettings settings() const;
  /// The document the state was last seeded from.
  nlohmann::json seed() const;
  /// One top-level member of that document, `fallback` when it has none.
  nlohmann::json seedMember(std::string_view member, const nlohmann::json& fallback) const;
  /// Changes whenever the state is seeded anew, so that readers of the seed can tell
  /// without copying it.
  std::uint64_t seedGeneration() const;

  std::optional<User> userByAccessKey(std::string_view accessKey) const;
  /// The user with this name, domain and password; all three must match exactly.
  std::optional<User> userByPassword(std::string_view name, std::string_view domain,
                                     std::string_view password) const;
  std::optional<User> userById(std::string_view id) const;
  std::vector<User> users() const;

  /// All projects in seeding order, followed by those added later.
  std::vector<Project> projects() const;
  std::optional<Project> project(std::string_view id) const;
  /// Replaces the project with the same id, or appends it.
  void putProject(const Project& project);
  /// Returns false when no project has this id.
  bool removeProject(std::string_view id);

  /// The current data in the state document format, secrets left out.
  nlohmann::json snapshot() const;

 private:
  mutable std::shared_mutex mutex_;
  StateDocument data_;
  std::uint64_t generation_ = 0;
};

}  // namespace emulator
