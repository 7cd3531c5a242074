#include "platform/label/label_records.h"

#include "platform/json_fields.h"

namespace plyx::platform {

nlohmann::ordered_json toJson(const CreateLabelReq& request) {
  return {{"name", request.Name}, {"description", request.Description}};
}

nlohmann::ordered_json toJson(const DeleteLabelReq& request) {
  return {{"ids", request.Ids}};
}

void from_json(const nlohmann::json& j, LabelResponseItem& item) {
  readField(j, "id", item.Id);
  readField(j, "name", item.Name);
  readField(j, "description", item.Description);
  readField(j, "status", item.Status);
  readField(j, "creator", item.Creator);
  readField(j, "create_time", item.CreateTime);
  readField(j, "update_time", item.UpdateTime);
}

void from_json(const nlohmann::json& j, ListLabelResponse& list) {
  readField(j, "count", list.Count);
  readField(j, "labels", list.Labels);
}

}  // namespace plyx::platform
