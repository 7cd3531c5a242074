/*
 * Gives the label records nlohmann's to_json/from_json hooks and toJson helpers. Every one
 * delegates to the generic field-table codec, so the header's tables remain the single mapping.
 */
#include "platform/label/label_records.h"

#include "platform/record.h"

namespace plyx::platform {

nlohmann::ordered_json toJson(const CreateLabelReq& request) {
  return encodeRecord(request);
}

nlohmann::ordered_json toJson(const DeleteLabelReq& request) {
  return encodeRecord(request);
}

void to_json(nlohmann::ordered_json& j, const CreateLabelReq& request) {
  j = encodeRecord(request);
}

void to_json(nlohmann::ordered_json& j, const DeleteLabelReq& request) {
  j = encodeRecord(request);
}

void from_json(const nlohmann::json& j, LabelResponseItem& item) {
  decodeRecord(j, item);
}

void from_json(const nlohmann::json& j, ListLabelResponse& list) {
  decodeRecord(j, list);
}

}  // namespace plyx::platform
