#include "platform/member/member_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, SystemUserInfo& u) {
  readField(j, "id", u.Id);
  readField(j, "name", u.Name);
  readField(j, "role", u.Role);
  readField(j, "status", u.Status);
  readField(j, "email", u.Email);
  readField(j, "phone", u.Phone);
  readField(j, "areacode", u.AreaCode);
  readField(j, "is_domain_owner", u.IsDomainOwner);
  readField(j, "create_time", u.CreateTime);
  readField(j, "pwd_status", u.PwdStatus);
  readField(j, "update_time", u.UpdateTime);
}

void from_json(const nlohmann::json& j, ListUsersRsp& r) {
  readField(j, "count", r.Count);
  readField(j, "users", r.Users);
}

void to_json(nlohmann::ordered_json& j, const ShareProjectReq& r) {
  j = nlohmann::ordered_json{{"role", r.Role}};
}

}  // namespace plyx::platform
