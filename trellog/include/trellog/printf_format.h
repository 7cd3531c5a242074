#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace trellog {

/// printf-style formatting into a string.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace detail {

/// Arguments the printf-style operations accept: scalars pass through, std::string becomes
/// its C string. Anything else fails to compile instead of misbehaving at run time.
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> T PrintfArg(T value) {
  return value;
}
inline const char* PrintfArg(const std::string& value) {
  return value.c_str();
}

/// `text` with every "%%" turned into "%" and all other characters kept.
std::string UnescapePercent(std::string_view text);

}  // namespace detail
}  // namespace trellog
