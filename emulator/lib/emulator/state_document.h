#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "emulator/model.h"

namespace emulator {

/// The state document is malformed; the message names the offending member.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Everything the state document seeds.
struct StateDocument {
  PlatformSettings settings;
  std::vector<User> users;
  std::vector<Project> projects;
  /// The whole document, so that later route groups can seed their own collections.
  nlohmann::json raw = nlohmann::json::object();
};

/// Reads a state document. Throws StateError.
StateDocument parseStateDocument(const nlohmann::json& document);
/// Reads and parses a state file. Throws StateError.
nlohmann::json readStateFile(const std::filesystem::path& path);

nlohmann::json projectToJson(const Project& project);
Project projectFromJson(const nlohmann::json& value);
/// A user without its password and secret key.
nlohmann::json publicUserJson(const User& user);

}  // namespace emulator
