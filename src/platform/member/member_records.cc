/*
 * Connects the member records to JSON through decodeRecord and encodeRecord, which work from each
 * type's field table; ShareProjectReq gets both an explicit toJson and the to_json hook.
 */
#include "platform/member/member_records.h"

#include "platform/record.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, SystemUserInfo& u) {
  decodeRecord(j, u);
}

void from_json(const nlohmann::json& j, ListUsersRsp& r) {
  decodeRecord(j, r);
}

nlohmann::ordered_json toJson(const ShareProjectReq& r) {
  return encodeRecord(r);
}

void to_json(nlohmann::ordered_json& j, const ShareProjectReq& r) {
  j = encodeRecord(r);
}

}  // namespace plyx::platform
