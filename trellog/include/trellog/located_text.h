#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace trellog {

/// An action or format text together with the place of the call that passed it. Converting
/// implicitly from text at the call site captures the caller's location, so records name the
/// code that logged without walking the stack. Layers that log on behalf of their own caller
/// construct it explicitly with that caller's location.
struct LocatedText {
  LocatedText(const char* value, std::source_location loc = std::source_location::current())
      : text(value), location(loc) {}
  LocatedText(const std::string& value, std::source_location loc = std::source_location::current())
      : text(value), location(loc) {}
  LocatedText(std::string_view value, std::source_location loc = std::source_location::current())
      : text(value), location(loc) {}

  std::string_view text;
  std::source_location location;
};

}  // namespace trellog
