#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plyx::platform {

/// Body of a label creation; both members are always sent.
struct CreateLabelReq {
  std::string Name;
  std::string Description;
};

/// Body of a batch deletion of labels.
struct DeleteLabelReq {
  std::vector<std::string> Ids;
};

struct LabelResponseItem {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Status;
  std::string Creator;
  std::string CreateTime;
  std::string UpdateTime;
};

struct ListLabelResponse {
  std::int32_t Count = 0;
  std::vector<LabelResponseItem> Labels;
};

nlohmann::ordered_json toJson(const CreateLabelReq& request);
nlohmann::ordered_json toJson(const DeleteLabelReq& request);

/// Decoding: absent keys and nulls leave the default; a value of the wrong type throws
/// nlohmann::json::exception.
void from_json(const nlohmann::json& j, LabelResponseItem& item);
void from_json(const nlohmann::json& j, ListLabelResponse& list);

}  // namespace plyx::platform
