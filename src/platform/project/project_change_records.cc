#include "platform/project/project_change_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

void to_json(nlohmann::ordered_json& j, const CreateProjectReq& r) {
  j = nlohmann::ordered_json::object();
  if (!r.Description.empty()) j["description"] = r.Description;
  j["name"] = r.Name;
  j["is_core"] = r.IsCore;
  j["bucket_name"] = r.BucketName;
  j["is_new_bucket"] = r.IsNewBucket;
  j["storage_tenant"] = r.StorageTenant;
}

void to_json(nlohmann::ordered_json& j, const UpdateProjectReq& r) {
  j = nlohmann::ordered_json::object();
  if (!r.Description.empty()) j["description"] = r.Description;
  if (!r.Status.empty()) j["status"] = r.Status;
  if (!r.Tags.empty()) j["tags"] = r.Tags;
}

void to_json(nlohmann::ordered_json& j, const TransferProjectReq& r) {
  j = nlohmann::ordered_json{{"user_id", r.UserId}};
}

void from_json(const nlohmann::json& j, CreateIdResponse& r) {
  readField(j, "id", r.Id);
}

}  // namespace plyx::platform
