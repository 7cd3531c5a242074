#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/created_id.h"
#include "platform/record_fields.h"

namespace plyx::platform {

/// Body of a project creation. The platform keeps every project on the standard storage
/// tenant and never creates core projects from the client, so those members are fixed. An
/// empty description is not sent.
struct CreateProjectReq {
  std::string Description;
  std::string Name;
  bool IsCore = false;
  std::string BucketName;
  bool IsNewBucket = false;
  std::string StorageTenant = "TERMINATE";

  static constexpr auto fields = FieldTable{
      field("description", &CreateProjectReq::Description, omitEmpty),
      field("name", &CreateProjectReq::Name),
      field("is_core", &CreateProjectReq::IsCore),
      field("bucket_name", &CreateProjectReq::BucketName),
      field("is_new_bucket", &CreateProjectReq::IsNewBucket),
      field("storage_tenant", &CreateProjectReq::StorageTenant),
  };
};

/// Body of a project change; only the members that are not empty are sent, so one request
/// changes exactly what the user asked for.
struct UpdateProjectReq {
  std::string Description;
  std::string Status;
  std::vector<std::string> Tags;

  static constexpr auto fields = FieldTable{
      field("description", &UpdateProjectReq::Description, omitEmpty),
      field("status", &UpdateProjectReq::Status, omitEmpty),
      field("tags", &UpdateProjectReq::Tags, omitEmpty),
  };
};

/// Body of a transfer: the platform user id of the new owner.
struct TransferProjectReq {
  std::string UserId;

  static constexpr auto fields = FieldTable{field("user_id", &TransferProjectReq::UserId)};
};

}  // namespace plyx::platform
