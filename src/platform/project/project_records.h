#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plyx::platform {

/// One entry of the project list.
struct ProjectList {
  std::string Role;
  std::string Owner;
  std::int64_t Size = 0;
  std::string ProjectName;
  std::string ProjectId;
  std::string KoviNamespace;
  std::string Description;
  std::string CreateTime;
  std::string UpdateTime;
  std::string ToBeDeletedTime;
  std::string Status;
};

struct ProjectListResponse {
  std::int64_t Count = 0;
  std::vector<ProjectList> List;
};

struct BindUser {
  std::string Id;
  std::string Name;
};

struct ProjectRole {
  std::string RoleType;
  std::vector<BindUser> Users;
};

struct ProjectDetailResponse {
  std::string BucketName;
  std::string Namespace;
  std::string ProjectName;
  std::string ProjectId;
  std::vector<ProjectRole> Roles;
  std::string Role;
  std::string Status;
};

/// Decoding: absent keys and nulls leave the default; a value of the wrong type throws
/// nlohmann::json::exception.
void from_json(const nlohmann::json& j, ProjectList& p);
void from_json(const nlohmann::json& j, ProjectListResponse& r);
void from_json(const nlohmann::json& j, BindUser& u);
void from_json(const nlohmann::json& j, ProjectRole& r);
void from_json(const nlohmann::json& j, ProjectDetailResponse& r);

}  // namespace plyx::platform
