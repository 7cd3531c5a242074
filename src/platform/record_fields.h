#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace plyx::platform {

// A record declares its JSON form once, as a table of (key, member) pairs in member order:
//
//   struct BindUser {
//     std::string Id;
//     std::string Name;
//     static constexpr auto fields = FieldTable{field("id", &BindUser::Id),
//                                               field("name", &BindUser::Name)};
//   };
//
// The generic walkers of platform/record.h read that table to decode answers and
// definition files and to encode request bodies and YAML. This header stays free of the
// JSON library so that the records' headers are cheap to include.

/// Writes the member whatever its value: the default for every field.
struct AlwaysWrite {
  template <class Member>
  constexpr bool operator()(const Member&) const {
    return false;
  }
};

/// Leaves out an empty text or list, for change requests where an absent key means "keep
/// the platform's current value" and an empty one would overwrite it.
struct OmitEmpty {
  template <class Member>
  constexpr bool operator()(const Member& value) const {
    return value.empty();
  }
};

/// Leaves out an optional member that was not set.
struct OmitUnset {
  template <class Value>
  constexpr bool operator()(const std::optional<Value>& value) const {
    return !value.has_value();
  }
};

/// Leaves out an optional number that was not set or is zero, where zero is no valid value
/// and must never reach the platform.
struct OmitUnsetOrZero {
  template <class Value>
  constexpr bool operator()(const std::optional<Value>& value) const {
    return !value.has_value() || *value == Value{};
  }
};

/// Leaves out a number that is zero, for records whose zero means "not in use".
struct OmitZero {
  template <class Value>
  constexpr bool operator()(const Value& value) const {
    return value == Value{};
  }
};

inline constexpr OmitEmpty omitEmpty{};
inline constexpr OmitUnset omitUnset{};
inline constexpr OmitUnsetOrZero omitUnsetOrZero{};
inline constexpr OmitZero omitZero{};

/// One entry of a record's field table: the JSON key, the member it fills, and when the
/// member is left out of an encoded record.
template <class Record, class Member, class Omit = AlwaysWrite>
struct Field {
  std::string_view key;
  Member Record::*member;
  [[no_unique_address]] Omit omit{};
};

/// Declares a field; `omit` is one of the policies above (members are always written
/// without one).
template <class Record, class Member, class Omit = AlwaysWrite>
constexpr Field<Record, Member, Omit> field(std::string_view key, Member Record::*member,
                                            Omit omit = {}) {
  return {key, member, omit};
}

namespace field_table_detail {

template <std::size_t Index, class Entry>
struct Slot {
  Entry entry;
};

template <class Indexes, class... Entries>
struct Slots;

template <std::size_t... Index, class... Entries>
struct Slots<std::index_sequence<Index...>, Entries...> : Slot<Index, Entries>... {
  constexpr explicit Slots(Entries... entries) : Slot<Index, Entries>{entries}... {}

  template <class Visit>
  constexpr void forEach(Visit&& visit) const {
    (visit(static_cast<const Slot<Index, Entries>&>(*this).entry), ...);
  }
};

}  // namespace field_table_detail

/// A record's field table. It holds its entries the way std::tuple would, but with one
/// constructor: a std::tuple of thirty fields costs the compiler seconds in every file that
/// includes the record, deciding which of its constrained constructors applies.
template <class... Entries>
struct FieldTable : field_table_detail::Slots<std::index_sequence_for<Entries...>, Entries...> {
  constexpr FieldTable(Entries... entries)
      : field_table_detail::Slots<std::index_sequence_for<Entries...>, Entries...>(entries...) {}
};

template <class... Entries>
FieldTable(Entries...) -> FieldTable<Entries...>;

/// Calls `visit` with each entry of a field table, in table order. Tables written as a
/// std::tuple are walked too.
template <class... Entries, class Visit>
constexpr void forEachField(const FieldTable<Entries...>& table, Visit&& visit) {
  table.forEach(visit);
}

template <class... Entries, class Visit>
constexpr void forEachField(const std::tuple<Entries...>& table, Visit&& visit) {
  std::apply([&](const auto&... entries) { (visit(entries), ...); }, table);
}

/// A type that declares its JSON form through a field table.
template <class T>
concept DeclaredRecord = requires {
  forEachField(T::fields, [](const auto&) {});
};

}  // namespace plyx::platform
