/*
 * Declares the label records. In each struct, a constexpr field table pairs a JSON key with a
 * member, and the record codec encodes and decodes through that table. The C++ member names
 * therefore never reach the wire; only the table's key strings do.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// Body of a label creation; both members are always sent.
struct CreateLabelReq {
  std::string Name;
  std::string Description;

  static constexpr auto fields = FieldTable{
      field("name", &CreateLabelReq::Name),
      field("description", &CreateLabelReq::Description),
  };
};

/// Body of a batch deletion of labels.
struct DeleteLabelReq {
  // The ids go out as one array, which is how deleteLabels removes them all in a single request.
  std::vector<std::string> Ids;

  static constexpr auto fields = FieldTable{field("ids", &DeleteLabelReq::Ids)};
};

// One label as listed. Every member is text, the times included, left as the platform sent them;
// label_table converts the times for display.
struct LabelResponseItem {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Status;
  std::string Creator;
  std::string CreateTime;
  std::string UpdateTime;

  static constexpr auto fields = FieldTable{
      field("id", &LabelResponseItem::Id),
      field("name", &LabelResponseItem::Name),
      field("description", &LabelResponseItem::Description),
      field("status", &LabelResponseItem::Status),
      field("creator", &LabelResponseItem::Creator),
      field("create_time", &LabelResponseItem::CreateTime),
      field("update_time", &LabelResponseItem::UpdateTime),
  };
};

struct ListLabelResponse {
  std::int32_t Count = 0;
  std::vector<LabelResponseItem> Labels;

  static constexpr auto fields = FieldTable{
      field("count", &ListLabelResponse::Count),
      field("labels", &ListLabelResponse::Labels),
  };
};

// Compiled once, in label_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ListLabelResponse>;

}  // namespace plyx::platform
