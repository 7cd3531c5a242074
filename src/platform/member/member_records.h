#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_fields.h"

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

  static constexpr auto fields = FieldTable{
      field("id", &SystemUserInfo::Id),
      field("name", &SystemUserInfo::Name),
      field("role", &SystemUserInfo::Role),
      field("status", &SystemUserInfo::Status),
      field("email", &SystemUserInfo::Email),
      field("phone", &SystemUserInfo::Phone),
      field("areacode", &SystemUserInfo::AreaCode),
      field("is_domain_owner", &SystemUserInfo::IsDomainOwner),
      field("create_time", &SystemUserInfo::CreateTime),
      field("pwd_status", &SystemUserInfo::PwdStatus),
      field("update_time", &SystemUserInfo::UpdateTime),
  };
};

struct ListUsersResponse {
  std::int32_t Count = 0;
  std::vector<SystemUserInfo> Users;

  static constexpr auto fields = FieldTable{
      field("count", &ListUsersResponse::Count),
      field("users", &ListUsersResponse::Users),
  };
};

/// Body of a member addition or role change: the role exactly as the user typed it; the
/// platform judges whether it is valid.
struct ShareProjectReq {
  std::string Role;

  static constexpr auto fields = FieldTable{field("role", &ShareProjectReq::Role)};
};

}  // namespace plyx::platform
