#include "platform/project/project_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, ProjectList& p) {
  readField(j, "role", p.Role);
  readField(j, "creator", p.Owner);
  readField(j, "size", p.Size);
  readField(j, "name", p.ProjectName);
  readField(j, "id", p.ProjectId);
  readField(j, "kovi_namespace", p.KoviNamespace);
  readField(j, "description", p.Description);
  readField(j, "create_time", p.CreateTime);
  readField(j, "update_time", p.UpdateTime);
  readField(j, "delete_time", p.ToBeDeletedTime);
  readField(j, "status", p.Status);
}

void from_json(const nlohmann::json& j, ProjectListResponse& r) {
  readField(j, "count", r.Count);
  readField(j, "projects", r.List);
}

void from_json(const nlohmann::json& j, BindUser& u) {
  readField(j, "id", u.Id);
  readField(j, "name", u.Name);
}

void from_json(const nlohmann::json& j, ProjectRole& r) {
  readField(j, "role_type", r.RoleType);
  readField(j, "users", r.Users);
}

void from_json(const nlohmann::json& j, ProjectDetailResponse& r) {
  readField(j, "qarn_bucket_name", r.BucketName);
  readField(j, "kovi_namespace", r.Namespace);
  readField(j, "name", r.ProjectName);
  readField(j, "id", r.ProjectId);
  readField(j, "roles", r.Roles);
  readField(j, "role", r.Role);
  readField(j, "status", r.Status);
}

}  // namespace plyx::platform
