#pragma once

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/record_fields.h"

namespace plyx::platform {

// What a record's field table is turned into: its decoding, encoding and printing, as one
// class per record so that a family compiles them once. The walkers behind these functions
// (platform/record.h, platform/output/record_json_writer.h) are templates that cost seconds
// of compile time per record; every file using a record would generate them again. So a
// family's records header declares, for each record it decodes or prints whole,
//
//   extern template struct RecordCodec<ProjectListResponse>;
//
// and one source file of the family, including platform/output/record_json_writer.h,
// instantiates it:
//
//   template struct RecordCodec<ProjectListResponse>;
//
// A record without the declaration still works everywhere: each file generates its own copy.
// Definition files are decoded by other rules (DefinitionDecoding), so for a definition
// record only that `decode` is declared and instantiated as well.
// This header stays free of the JSON library itself, like the records' headers.

struct PlatformDecoding;
struct DefinitionDecoding;

template <DeclaredRecord Record, class Rules = PlatformDecoding>
struct RecordCodec {
  /// decodeRecord.
  static void decode(const nlohmann::json& value, Record& record);
  /// decodeRecordText.
  static Record decodeText(std::string_view text);
  static Record decodeText(std::string&& text);
  /// encodeRecord.
  static nlohmann::ordered_json encode(const Record& record);
  /// recordYaml.
  static std::string yaml(const Record& record);
  /// writeRecordJson.
  static void writeJson(std::ostream& out, const Record& record, int indent);
};

}  // namespace plyx::platform
