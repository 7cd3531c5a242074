/*
 * Takes the first nonempty of the three locale values and checks whether its character set,
 * lowercased and without hyphens, is utf8.
 */
#include "util/locale_charset.h"

#include <string>

namespace plyx::util {

bool localeIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  const auto point = locale.find('.');
  if (point == std::string_view::npos) return false;
  std::string_view charset = locale.substr(point + 1);
  // For "de_DE.UTF-8@euro" this leaves "UTF-8", which folds to "utf8".
  charset = charset.substr(0, charset.find('@'));
  std::string folded;
  for (const char c : charset) {
    if (c == '-') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded == "utf8";
}

}  // namespace plyx::util
