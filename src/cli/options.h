#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "cli/command_spec.h"
#include "cli/flag_spec.h"
#include "cli/invocation.h"

namespace plyx::cli {

// Typed options: a command declares a struct of its option values and binds each member to
// one flag declaration. The flags of the command and the reading of their values come from
// the same list, so a handler sees typed members and a misspelt flag name cannot compile
// into a lookup that fails at run time.

/// One flag bound to a member of the options struct `O`.
template <class O>
struct Option {
  FlagSpec flag;
  std::function<void(O&, const Invocation&)> read;
};

template <class O>
using Options = std::vector<Option<O>>;

namespace detail {

template <class T>
struct FlagKind;
template <>
struct FlagKind<std::string> {
  static constexpr FlagType type = FlagType::String;
  static std::string read(const Invocation& inv, const std::string& name) { return inv.str(name); }
};
template <>
struct FlagKind<bool> {
  static constexpr FlagType type = FlagType::Bool;
  static bool read(const Invocation& inv, const std::string& name) { return inv.boolean(name); }
};
template <>
struct FlagKind<std::int32_t> {
  static constexpr FlagType type = FlagType::Int32;
  static std::int32_t read(const Invocation& inv, const std::string& name) {
    return static_cast<std::int32_t>(inv.integer(name));
  }
};
template <>
struct FlagKind<std::int64_t> {
  static constexpr FlagType type = FlagType::Int64;
  static std::int64_t read(const Invocation& inv, const std::string& name) {
    return inv.integer(name);
  }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace detail

/// Binds `member` to the flag `flag`; the flag's type follows the member's. A member of type
/// std::optional<T> holds a value only when the flag was given on the command line, so the
/// handler can tell a value typed out from the default.
template <class O, class T>
Option<O> option(T O::*member, FlagSpec flag) {
  if constexpr (detail::IsOptional<T>::value) {
    using V = typename T::value_type;
    flag.type = detail::FlagKind<V>::type;
    const std::string name = flag.name;
    return {std::move(flag), [member, name](O& options, const Invocation& inv) {
              if (inv.changed(name)) options.*member = detail::FlagKind<V>::read(inv, name);
            }};
  } else {
    flag.type = detail::FlagKind<T>::type;
    const std::string name = flag.name;
    return {std::move(flag), [member, name](O& options, const Invocation& inv) {
              options.*member = detail::FlagKind<T>::read(inv, name);
            }};
  }
}

// Shorthands for the three kinds of flag nearly every command declares.

/// A text flag; a member of type std::optional<std::string> is set only when typed out.
template <class O, class T>
Option<O> text(T O::*member, const char* name, char shorthand, const char* help) {
  return option(member, {.name = name, .shorthand = shorthand, .help = help});
}

/// A switch, off unless given.
template <class O>
Option<O> flag(bool O::*member, const char* name, char shorthand, const char* help) {
  return option(member,
                {.name = name, .shorthand = shorthand, .defaultValue = "false", .help = help});
}

/// A whole number with the default its help shows.
template <class O, class T>
Option<O> number(T O::*member, const char* name, char shorthand, const char* defaultValue,
                 const char* help) {
  return option(member,
                {.name = name, .shorthand = shorthand, .defaultValue = defaultValue, .help = help});
}

/// `option` with what the shells offer for its value.
template <class O>
Option<O> completing(Option<O> option, ValueCompletion values) {
  option.flag.values = std::move(values);
  return option;
}

/// The options struct filled from an invocation.
template <class O>
O readOptions(const Options<O>& options, const Invocation& inv) {
  O values{};
  for (const auto& option : options) option.read(values, inv);
  return values;
}

/// A step that receives the typed options.
template <class O>
using TypedHandler = std::function<void(Invocation&, const O&)>;

/// The steps of a leaf that read its typed options, by name, so that a step added later
/// cannot take another's place.
template <class O>
struct TypedSteps {
  TypedHandler<O> run;
  TypedHandler<O> check;               ///< CommandSpec::check
  TypedHandler<O> checkBeforeProject;  ///< CommandSpec::checkBeforeProject
};

/// Declares a leaf's flags from `options` and makes its steps read them.
template <class O>
CommandSpec withOptions(CommandSpec spec, Options<O> options, TypedSteps<O> steps) {
  // The declarations move into the CommandSpec and the steps share what remains of the
  // options, their readers: the tree is built on every run, so nothing here is copied.
  spec.flags.clear();
  spec.flags.reserve(options.size());
  for (auto& option : options) spec.flags.push_back(std::move(option.flag));
  const auto readers = std::make_shared<const Options<O>>(std::move(options));
  const auto reading = [&readers](TypedHandler<O> step) -> Handler {
    if (!step) return {};
    return [readers, step = std::move(step)](Invocation& inv) {
      step(inv, readOptions(*readers, inv));
    };
  };
  spec.run = reading(std::move(steps.run));
  if (steps.check) spec.check = reading(std::move(steps.check));
  if (steps.checkBeforeProject)
    spec.checkBeforeProject = reading(std::move(steps.checkBeforeProject));
  return spec;
}

/// The common form: a run step and, when given, a check step.
template <class O>
CommandSpec withOptions(CommandSpec spec, Options<O> options, TypedHandler<O> run,
                        TypedHandler<O> check = {}) {
  return withOptions(std::move(spec), std::move(options),
                     TypedSteps<O>{.run = std::move(run), .check = std::move(check)});
}

}  // namespace plyx::cli
