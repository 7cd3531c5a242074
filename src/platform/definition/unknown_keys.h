#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/record_fields.h"

namespace plyx::platform {

/// The keys a record declares, down through the records it holds (directly, in a list or
/// as an optional), for telling the keys of a definition file that nothing reads.
struct KeySchema {
  struct Key;
  bool record = false;
  // A struct rather than std::pair: the standard allows no pair of a type still being
  // defined, and clang refuses it.
  std::vector<Key> members;
};

/// One key of a record and the keys below it.
struct KeySchema::Key {
  std::string name;
  KeySchema schema;
};

namespace key_schema_detail {

template <class T>
struct Element {
  using type = T;
};
template <class T, class A>
struct Element<std::vector<T, A>> : Element<T> {};
template <class T>
struct Element<std::optional<T>> : Element<T> {};

}  // namespace key_schema_detail

template <class T>
KeySchema keySchema() {
  using Inner = typename key_schema_detail::Element<T>::type;
  KeySchema schema;
  if constexpr (DeclaredRecord<Inner>) {
    schema.record = true;
    forEachField(Inner::fields, [&](const auto& entry) {
      using Member = std::remove_cvref_t<decltype(std::declval<Inner>().*(entry.member))>;
      schema.members.push_back({std::string(entry.key), keySchema<Member>()});
    });
  }
  return schema;
}

/// Reports each key of definition `yaml`, the text of the file `path`, that `schema` (under
/// `wrapperKey` when given) does not declare (a typo like "comands", which reading ignores), on
/// `remarks` as "<path>:<line>:<column>: ...".
void reportUnknownKeys(std::ostream& remarks, const std::string& path, std::string_view yaml,
                       const KeySchema& schema, std::optional<std::string_view> wrapperKey);

/// The keys of `yaml` that `schema` does not declare, matched as reading matches them (the
/// exact key, else one that differs only in ASCII case), each as "<line>:<column>: <path>"
/// with 1-based positions. Text that is no YAML gives none: reading reports that.
std::vector<std::string> unknownKeys(std::string_view yaml, const KeySchema& schema,
                                     std::optional<std::string_view> wrapperKey);

}  // namespace plyx::platform
