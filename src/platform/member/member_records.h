#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plyx::platform {

/// One account of the platform's user list. The member commands use only the id and name.
struct SystemUserInfo {
  std::string Id;
  std::string Name;
  std::string Role;
  std::string Status;
  std::string Email;
  std::string Phone;
  std::string AreaCode;
  bool IsDomainOwner = false;
  std::string CreateTime;
  bool PwdStatus = false;
  std::string UpdateTime;
};

struct ListUsersRsp {
  std::int32_t Count = 0;
  std::vector<SystemUserInfo> Users;
};

/// Body of a member addition or role change: the role exactly as the user typed it; the
/// platform judges whether it is valid.
struct ShareProjectReq {
  std::string Role;
};

void from_json(const nlohmann::json& j, SystemUserInfo& u);
void from_json(const nlohmann::json& j, ListUsersRsp& r);
void to_json(nlohmann::ordered_json& j, const ShareProjectReq& r);

}  // namespace plyx::platform
