#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plyx::platform {

/// Body of a project creation. The platform keeps every project on the standard storage
/// tenant and never creates core projects from the client, so those members are fixed.
struct CreateProjectReq {
  std::string Description;
  std::string Name;
  bool IsCore = false;
  std::string BucketName;
  bool IsNewBucket = false;
  std::string StorageTenant = "TERMINATE";
};

/// What the platform answers to a creation.
struct CreateIdResponse {
  std::string Id;
};

/// Body of a project change; only the members that are not empty are sent, so one request
/// changes exactly what the user asked for.
struct UpdateProjectReq {
  std::string Description;
  std::string Status;
  std::vector<std::string> Tags;
};

/// Body of a transfer: the platform user id of the new owner.
struct TransferProjectReq {
  std::string UserId;
};

void to_json(nlohmann::ordered_json& j, const CreateProjectReq& r);
void to_json(nlohmann::ordered_json& j, const UpdateProjectReq& r);
void to_json(nlohmann::ordered_json& j, const TransferProjectReq& r);
void from_json(const nlohmann::json& j, CreateIdResponse& r);

}  // namespace plyx::platform
