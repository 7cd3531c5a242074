#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/record.h"

namespace plyx::platform {

namespace record_json_detail {

/// A line break and the blanks of `level` when the text is indented; nothing otherwise.
void writeBreak(std::ostream& out, int indent, int level);

/// A member's key and the colon after it.
void writeKey(std::ostream& out, std::string_view key, int indent);

/// A single value (text, number, truth value, null), with replacement characters for text
/// that is not UTF-8.
void writeLeaf(std::ostream& out, const nlohmann::ordered_json& leaf);

template <class Member>
void writeValue(std::ostream& out, const Member& value, int indent, int level) {
  using record_detail::IsOptional;
  using record_detail::IsVector;
  if constexpr (DeclaredRecord<Member>) {
    bool first = true;
    out << '{';
    const auto member = [&](const auto& entry) {
      const auto& field = value.*(entry.member);
      if (entry.omit(field)) return;
      if (!first) out << ',';
      first = false;
      writeBreak(out, indent, level + 1);
      writeKey(out, entry.key, indent);
      writeValue(out, field, indent, level + 1);
    };
    forEachField(Member::fields, member);
    if (!first) writeBreak(out, indent, level);
    out << '}';
  } else if constexpr (IsVector<Member>::value) {
    out << '[';
    bool first = true;
    for (const typename Member::value_type& element : value) {
      if (!first) out << ',';
      first = false;
      writeBreak(out, indent, level + 1);
      writeValue(out, element, indent, level + 1);
    }
    if (!value.empty()) writeBreak(out, indent, level);
    out << ']';
  } else if constexpr (IsOptional<Member>::value) {
    if (value) {
      writeValue(out, *value, indent, level);
    } else {
      out << "null";
    }
  } else {
    writeLeaf(out, nlohmann::ordered_json(value));
  }
}

}  // namespace record_json_detail

/// Writes the record's JSON form, the text `encodeRecord(record).dump(indent)` gives (with
/// replacement characters for text that is not UTF-8; `indent` < 0 for one line), straight
/// from the record: a long list is never also held as a JSON document, which takes several
/// times the memory of its records.
template <DeclaredRecord Record, class Rules>
void RecordCodec<Record, Rules>::writeJson(std::ostream& out, const Record& record, int indent) {
  record_json_detail::writeValue(out, record, indent, 0);
}

template <DeclaredRecord Record>
void writeRecordJson(std::ostream& out, const Record& record, int indent) {
  RecordCodec<Record>::writeJson(out, record, indent);
}

}  // namespace plyx::platform
