/*
 * nlohmann from_json hooks for the project records. Each one delegates to decodeRecord, which
 * fills members from the record's FieldTable.
 */
#include "platform/project/project_records.h"

#include "platform/record.h"

namespace plyx::platform {

void from_json(const nlohmann::json& j, ProjectList& p) {
  decodeRecord(j, p);
}

void from_json(const nlohmann::json& j, ProjectListResponse& r) {
  decodeRecord(j, r);
}

void from_json(const nlohmann::json& j, BindUser& u) {
  decodeRecord(j, u);
}

void from_json(const nlohmann::json& j, ProjectRole& r) {
  decodeRecord(j, r);
}

void from_json(const nlohmann::json& j, ProjectDetailResponse& r) {
  decodeRecord(j, r);
}

}  // namespace plyx::platform
