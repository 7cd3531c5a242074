/*
 * Encodes the project change request bodies to ordered JSON and decodes the creation answer, each
 * through the generic field-table codec. The to_json overloads give nlohmann's own conversion the
 * same encoding as toJson.
 */
#include "platform/project/project_change_records.h"

#include "platform/record.h"

namespace plyx::platform {

nlohmann::ordered_json toJson(const CreateProjectReq& r) {
  return encodeRecord(r);
}

nlohmann::ordered_json toJson(const UpdateProjectReq& r) {
  return encodeRecord(r);
}

nlohmann::ordered_json toJson(const TransferProjectReq& r) {
  return encodeRecord(r);
}

void to_json(nlohmann::ordered_json& j, const CreateProjectReq& r) {
  j = encodeRecord(r);
}

void to_json(nlohmann::ordered_json& j, const UpdateProjectReq& r) {
  j = encodeRecord(r);
}

void to_json(nlohmann::ordered_json& j, const TransferProjectReq& r) {
  j = encodeRecord(r);
}

// Fills the id returned by project creation; createProject reads only `Id` from it.
void from_json(const nlohmann::json& j, CreateIdResponse& r) {
  decodeRecord(j, r);
}

}  // namespace plyx::platform
