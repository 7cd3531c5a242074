#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace emulator {

/// A platform account. A user signs in either with an access key pair or with name, domain
/// and password; fields of the method it does not use stay empty.
struct User {
  std::string id;
  std::string name;
  std::string domain;
  std::string password;
  std::string accessKey;
  std::string secretKey;
};

/// A user bound to a project role.
struct BoundUser {
  std::string id;
  std::string name;
};

/// One role of a project and the users holding it.
struct ProjectRole {
  std::string roleType;
  std::vector<BoundUser> users;
};

struct Project {
  std::string id;
  std::string name;
  /// "ACTIVE" for a usable project, "INACTIVE" once deleted.
  std::string status;
  std::string description;
  std::string creator;
  std::int64_t size = 0;
  std::string koviNamespace;
  std::string bucketName;
  std::string createTime;
  std::string updateTime;
  std::string deleteTime;
  std::vector<ProjectRole> roles;

  /// The role type of the first role that binds `userId`; empty when the user is no member.
  std::string roleOf(const std::string& userId) const;
};

/// Platform-wide values of the state document.
struct PlatformSettings {
  /// When not empty, platform paths must carry exactly this id.
  std::string platformId;
  /// When not empty, token requests must be scoped to exactly this region.
  std::string region;
  std::chrono::seconds tokenLifetime{24 * 3600};
  /// How far the signing time of a token request may be from the emulator's clock.
  std::chrono::seconds allowedClockSkew{15 * 60};
};

}  // namespace emulator
