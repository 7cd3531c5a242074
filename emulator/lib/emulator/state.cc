/*
 * Keeps the seeded settings, users and projects behind one reader-writer lock. Lookups and copies
 * take the lock shared, while reset, putProject and removeProject take it exclusively. Each
 * accessor returns by value, so callers keep their copy after the lock is dropped and never hold a
 * reference into data_. reset swaps in a whole parsed document and bumps the counter that
 * seedGeneration reports.
 */
#include "emulator/state.h"

#include <algorithm>
#include <mutex>

namespace emulator {

State::State(const nlohmann::json& document) : data_(parseStateDocument(document)) {}

void State::reset(const nlohmann::json& document) {
  // Parsing happens before the lock is taken. A StateError therefore leaves data_ and generation_
  // untouched, and readers are not blocked while the document is checked.
  StateDocument parsed = parseStateDocument(document);
  std::unique_lock lock(mutex_);
  data_ = std::move(parsed);
  // Bumped on every successful reset, even when the new document equals the old one; construction
  // leaves it at 0.
  ++generation_;
}

PlatformSettings State::settings() const {
  std::shared_lock lock(mutex_);
  return data_.settings;
}

nlohmann::json State::seed() const {
  std::shared_lock lock(mutex_);
  return data_.raw;
}

nlohmann::json State::seedMember(std::string_view member, const nlohmann::json& fallback) const {
  std::shared_lock lock(mutex_);
  const auto it = data_.raw.find(member);
  // Copies either the stored member or `fallback`. A member present with a null value comes back
  // as null, not as the fallback.
  return it == data_.raw.end() ? fallback : *it;
}

std::uint64_t State::seedGeneration() const {
  std::shared_lock lock(mutex_);
  return generation_;
}

std::optional<User> State::userByAccessKey(std::string_view accessKey) const {
  std::shared_lock lock(mutex_);
  for (const auto& user : data_.users) {
    // Users without an access key are skipped, so they can never match. When keys repeat, the
    // first user in seeding order wins.
    if (!user.accessKey.empty() && user.accessKey == accessKey) return user;
  }
  return std::nullopt;
}

std::optional<User> State::userByPassword(std::string_view name, std::string_view domain,
                                          std::string_view password) const {
  std::shared_lock lock(mutex_);
  for (const auto& user : data_.users) {
    // A user with no password cannot be found this way. All three comparisons are exact and
    // case-sensitive.
    if (!user.password.empty() && user.name == name && user.domain == domain &&
        user.password == password) {
      return user;
    }
  }
  return std::nullopt;
}

std::optional<User> State::userById(std::string_view id) const {
  std::shared_lock lock(mutex_);
  for (const auto& user : data_.users) {
    if (user.id == id) return user;
  }
  return std::nullopt;
}

std::vector<User> State::users() const {
  std::shared_lock lock(mutex_);
  return data_.users;
}

std::vector<Project> State::projects() const {
  std::shared_lock lock(mutex_);
  return data_.projects;
}

std::optional<Project> State::project(std::string_view id) const {
  std::shared_lock lock(mutex_);
  for (const auto& project : data_.projects) {
    if (project.id == id) return project;
  }
  return std::nullopt;
}

void State::putProject(const Project& project) {
  std::unique_lock lock(mutex_);
  // Replacing keeps the project at its old position. Only new ids go to the end, which keeps the
  // order projects() promises.
  auto it = std::find_if(data_.projects.begin(), data_.projects.end(),
                         [&](const Project& p) { return p.id == project.id; });
  if (it == data_.projects.end()) {
    data_.projects.push_back(project);
  } else {
    *it = project;
  }
}

bool State::removeProject(std::string_view id) {
  std::unique_lock lock(mutex_);
  // erase_if returns how many projects were removed, so every project sharing the id goes and the
  // result reports whether any did.
  return std::erase_if(data_.projects, [&](const Project& p) { return p.id == id; }) > 0;
}

nlohmann::json State::snapshot() const {
  std::shared_lock lock(mutex_);
  nlohmann::json users = nlohmann::json::array();
  for (const auto& user : data_.users) users.push_back(publicUserJson(user));
  nlohmann::json projects = nlohmann::json::array();
  for (const auto& project : data_.projects) projects.push_back(projectToJson(project));
  // Only these five members are written. Any other members of the raw seed are left out of the
  // snapshot.
  return {{"platform_id", data_.settings.platformId},
          {"region", data_.settings.region},
          {"token_lifetime_seconds", data_.settings.tokenLifetime.count()},
          {"users", users},
          {"projects", projects}};
}

}  // namespace emulator
