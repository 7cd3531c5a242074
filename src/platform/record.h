#pragma once

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/record_codec.h"
#include "platform/record_fields.h"
#include "platform/top_list_counts.h"
#include "util/json_text.h"
#include "util/page_releasing_reader.h"

namespace plyx::platform {

// The generic side of records declared with a field table (platform/record_fields.h).
//
// Decoding: a key that is absent or null leaves the member's default (inside lists too);
// keys that no field takes are ignored; a value of the wrong type, including a record or a
// list given as anything but an object or array, throws nlohmann::json::exception.
// Encoding writes the fields in table order, an unset std::optional as null, and leaves
// out the fields whose omit policy says so. Records nest: a member that is itself a
// declared record, or a list or optional of one, is walked with the same rules.

/// How platform answers are decoded: keys match exactly and leaf values must have the
/// member's type (as nlohmann::json's get_to judges it).
struct PlatformDecoding {
  static const nlohmann::json* find(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  template <class Member>
  static void decodeLeaf(const nlohmann::json& value, Member& out) {
    if constexpr (std::is_integral_v<Member> && !std::is_same_v<Member, bool>) {
      // A number past 64 bits arrives as a floating-point one, and converting one outside
      // the member's range is undefined: it is refused instead.
      if (value.is_number_float()) {
        const double number = value.get<double>();
        const double low = static_cast<double>(std::numeric_limits<Member>::min());
        const double high = static_cast<double>(std::numeric_limits<Member>::max()) + 1.0;
        if (!(number >= low && number < high)) {
          throw nlohmann::json::out_of_range::create(
              406, "number out of range: " + util::dumpJson(value), nullptr);
        }
      }
    }
    value.get_to(out);
  }
};

namespace record_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// The error nlohmann::json itself raises for a value of the wrong type.
[[noreturn]] inline void throwWrongType(const char* expected, const nlohmann::json& value) {
  throw nlohmann::json::type_error::create(
      302, std::string("type must be ") + expected + ", but is " + value.type_name(), nullptr);
}

template <class Rules, class Member>
void decodeValue(const nlohmann::json& value, Member& out);

template <class Rules, class Record, class Entry>
void decodeField(const nlohmann::json& object, Record& record, const Entry& entry) {
  if (const nlohmann::json* member = Rules::find(object, entry.key)) {
    decodeValue<Rules>(*member, record.*(entry.member));
  }
}

template <class Rules, class Record>
void decodeFields(const nlohmann::json& value, Record& record) {
  if (value.is_null()) return;
  if (!value.is_object()) throwWrongType("object", value);
  forEachField(Record::fields,
               [&](const auto& entry) { decodeField<Rules>(value, record, entry); });
}

template <class Rules, class Member>
void decodeValue(const nlohmann::json& value, Member& out) {
  if (value.is_null()) return;
  if constexpr (DeclaredRecord<Member>) {
    decodeFields<Rules>(value, out);
  } else if constexpr (IsVector<Member>::value) {
    if (!value.is_array()) throwWrongType("array", value);
    Member elements;
    elements.reserve(value.size());
    for (const auto& item : value) {
      typename Member::value_type element{};
      decodeValue<Rules>(item, element);
      elements.push_back(std::move(element));
    }
    out = std::move(elements);
  } else if constexpr (IsOptional<Member>::value) {
    typename Member::value_type inner{};
    decodeValue<Rules>(value, inner);
    out = std::move(inner);
  } else {
    Rules::decodeLeaf(value, out);
  }
}

template <class Member>
nlohmann::ordered_json encodeValue(const Member& value);

template <class Record, class Entry>
void encodeField(nlohmann::ordered_json& object, const Record& record, const Entry& entry) {
  const auto& member = record.*(entry.member);
  if (!entry.omit(member)) object[std::string(entry.key)] = encodeValue(member);
}

template <class Record>
nlohmann::ordered_json encodeFields(const Record& record) {
  auto object = nlohmann::ordered_json::object();
  forEachField(Record::fields, [&](const auto& entry) { encodeField(object, record, entry); });
  return object;
}

template <class Member>
nlohmann::ordered_json encodeValue(const Member& value) {
  if constexpr (DeclaredRecord<Member>) {
    return encodeFields(value);
  } else if constexpr (IsVector<Member>::value) {
    auto out = nlohmann::ordered_json::array();
    for (const typename Member::value_type& element : value) out.push_back(encodeValue(element));
    return out;
  } else if constexpr (IsOptional<Member>::value) {
    return value ? encodeValue(*value) : nlohmann::ordered_json(nullptr);
  } else {
    return nlohmann::ordered_json(value);
  }
}

}  // namespace record_detail

namespace record_detail {

template <class T>
struct IsRecordList : std::false_type {};
template <class T, class A>
struct IsRecordList<std::vector<T, A>> : std::bool_constant<DeclaredRecord<T>> {};

/// Decodes one finished element of the top-level list under `key` into `into`'s member of
/// that key; false when no list of records is declared under the key.
/// `expected` is how many elements the list will hold, when known: the list is given that
/// room at once, since growing a long list of records step by step briefly holds it twice.
template <class Rules, class Record>
bool takeListElement(Record& into, std::string_view key, const nlohmann::json& element,
                     std::size_t expected) {
  bool taken = false;
  forEachField(Record::fields, [&](const auto& entry) {
    using Member = std::remove_cvref_t<decltype(into.*(entry.member))>;
    if constexpr (IsRecordList<Member>::value) {
      if (taken || entry.key != key) return;
      auto& list = into.*(entry.member);
      if (list.capacity() == 0) list.reserve(expected);
      typename Member::value_type record{};
      decodeValue<Rules>(element, record);
      list.push_back(std::move(record));
      taken = true;
    }
  });
  return taken;
}

/// Moves the lists streamed under `keys` from `from` into `to`; with `to` equal to `from`
/// the lists are emptied instead.
template <class Record>
void moveStreamedLists(Record& from, Record& to, const std::vector<std::string>& keys) {
  forEachField(Record::fields, [&](const auto& entry) {
    using Member = std::remove_cvref_t<decltype(from.*(entry.member))>;
    if constexpr (IsRecordList<Member>::value) {
      if (std::find(keys.begin(), keys.end(), entry.key) == keys.end()) return;
      if (&from == &to) {
        (from.*(entry.member)).clear();
      } else {
        to.*(entry.member) = std::move(from.*(entry.member));
      }
    }
  });
}

/// The parse of decodeRecordText, with `keep` deciding which values stay in the document:
/// the JSON parser is generated once for both kinds of text (in record.cc), not once for
/// every file that decodes a record.
nlohmann::json parseKeeping(std::string_view text, const nlohmann::json::parser_callback_t& keep);
nlohmann::json parseKeeping(util::PageReleasingReader& text,
                            const nlohmann::json::parser_callback_t& keep);

/// recordYaml's text of an encoded record, likewise generated once.
std::string yamlText(const nlohmann::ordered_json& encoded);

/// decodeRecordText's work on either kind of text; `counts` are the countTopLists counts of
/// the same text.
template <class Rules, class Record, class Text>
Record decodeRecordStreaming(Text& text, const TopListCounts& counts) {
  using Json = nlohmann::json;
  Record streamed{};
  std::vector<std::string> streamedKeys;
  std::string key;
  bool inTopList = false;
  const auto expected = [&](const std::string& name) -> std::size_t {
    const auto counted = counts.find(name);
    return counted == counts.end() ? 0 : counted->second;
  };
  const Json::parser_callback_t keepOrTake = [&](int depth, Json::parse_event_t event,
                                                 Json& parsed) {
    switch (event) {
      case Json::parse_event_t::key:
        if (depth != 1) return true;
        key = parsed.get<std::string>();
        // A key given twice counts with its last value, as in the whole document.
        moveStreamedLists(streamed, streamed, {key});
        std::erase(streamedKeys, key);
        return true;
      case Json::parse_event_t::array_start:
      case Json::parse_event_t::array_end:
        if (depth == 1) inTopList = event == Json::parse_event_t::array_start;
        return true;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::value:
        // Elements are objects or null; anything else stays for decodeRecord to refuse.
        if (depth != 2 || !inTopList) return true;
        if (event == Json::parse_event_t::value && !parsed.is_null()) return true;
        if (!takeListElement<Rules>(streamed, key, parsed, expected(key))) return true;
        if (std::find(streamedKeys.begin(), streamedKeys.end(), key) == streamedKeys.end()) {
          streamedKeys.push_back(key);
        }
        return false;
      default:
        return true;
    }
  };
  const Json rest = parseKeeping(text, keepOrTake);
  Record record{};
  decodeFields<Rules>(rest, record);
  moveStreamedLists(streamed, record, streamedKeys);
  return record;
}

}  // namespace record_detail

template <DeclaredRecord Record, class Rules>
void RecordCodec<Record, Rules>::decode(const nlohmann::json& value, Record& record) {
  record_detail::decodeFields<Rules>(value, record);
}

template <DeclaredRecord Record, class Rules>
Record RecordCodec<Record, Rules>::decodeText(std::string_view text) {
  return record_detail::decodeRecordStreaming<Rules, Record>(text, countTopLists(text));
}

template <DeclaredRecord Record, class Rules>
Record RecordCodec<Record, Rules>::decodeText(std::string&& text) {
  const TopListCounts counts = countTopLists(text);
  util::PageReleasingReader reader(std::move(text));
  return record_detail::decodeRecordStreaming<Rules, Record>(reader, counts);
}

template <DeclaredRecord Record, class Rules>
nlohmann::ordered_json RecordCodec<Record, Rules>::encode(const Record& record) {
  return record_detail::encodeFields(record);
}

template <DeclaredRecord Record, class Rules>
std::string RecordCodec<Record, Rules>::yaml(const Record& record) {
  return record_detail::yamlText(record_detail::encodeFields(record));
}

// RecordCodec::writeJson is defined with the JSON writer, platform/output/record_json_writer.h.

/// Fills `record` from a JSON object by its field table (rules above). `Rules` chooses how
/// keys are found and leaf values converted; answers of the platform use the default.
/// Throws nlohmann::json::exception.
template <class Rules = PlatformDecoding, DeclaredRecord Record>
void decodeRecord(const nlohmann::json& value, Record& record) {
  RecordCodec<Record, Rules>::decode(value, record);
}

/// The record as a JSON object with its keys in field-table order, for request bodies.
template <DeclaredRecord Record>
nlohmann::ordered_json encodeRecord(const Record& record) {
  return RecordCodec<Record>::encode(record);
}

/// The record as YAML for files and the console: encoded as above, then written by
/// util::jsonToYaml (keys sorted by byte value). Text that is not valid UTF-8 is written
/// with replacement characters instead of failing.
template <DeclaredRecord Record>
std::string recordYaml(const Record& record) {
  return RecordCodec<Record>::yaml(record);
}

/// Decodes a record straight from JSON text by the same rules as decodeRecord, without
/// building the whole document first: each element of a top-level list of records becomes
/// its record as soon as it is read and its JSON is dropped, so a long list costs its records
/// and one element's JSON, not a document several times the text's size. Throws
/// nlohmann::json::exception (parse and type errors as decodeRecord and parse give them).
template <class Rules = PlatformDecoding, DeclaredRecord Record>
Record decodeRecordText(std::string_view text) {
  return RecordCodec<Record, Rules>::decodeText(text);
}

/// As above for a text that is not needed afterwards: its memory is given back as it is
/// read, so a long answer and its records are never held whole side by side.
template <class Rules = PlatformDecoding, DeclaredRecord Record>
Record decodeRecordText(std::string&& text) {
  return RecordCodec<Record, Rules>::decodeText(std::move(text));
}

// The entry points through which nlohmann::json reaches every declared record:
// `json.get<Record>()` decodes by the platform's rules and `ordered_json(record)` encodes,
// so no record needs functions of its own.

template <DeclaredRecord Record>
void from_json(const nlohmann::json& value, Record& record) {
  decodeRecord(value, record);
}

template <DeclaredRecord Record>
void to_json(nlohmann::ordered_json& value, const Record& record) {
  value = encodeRecord(record);
}

}  // namespace plyx::platform
