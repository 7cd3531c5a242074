#include "net/language.h"

#include <algorithm>

#include "util/environment_variable.h"

namespace plyx::net {
namespace {

constexpr std::string_view kChinese = "zh_cn";
constexpr std::string_view kEnglish = "en_us";

// LANGUAGE is a colon-separated preference list; its first usable entry counts.
std::string firstPreference(const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) return list.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

}  // namespace

std::optional<std::string> getLanguage(std::string* error) {
  std::string name = firstPreference(util::environmentVariable("LANGUAGE"));
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!name.empty()) break;
    name = util::environmentVariable(variable);
  }
  if (name.empty()) {
    *error = "can not find language";
    return std::nullopt;
  }
  return name;
}

std::pair<std::string, std::string> parseLocale(std::string_view name) {
  std::string locale(name.substr(0, name.find('.')));
  std::replace(locale.begin(), locale.end(), '-', '_');
  const size_t separator = locale.find('_');
  if (separator == std::string::npos) return {locale, ""};
  const size_t next = locale.find('_', separator + 1);
  return {locale.substr(0, separator), locale.substr(separator + 1, next - separator - 1)};
}

std::string getSystemLanguage() {
  std::string error;
  std::optional<std::string> name = getLanguage(&error);
  if (!name) return std::string(kEnglish);
  const std::string language = parseLocale(*name).first;
  // "C" and "POSIX" name the untranslated, English interface.
  if (language == "C" || language == "POSIX") return std::string(kEnglish);
  // Any code found inside "zh_cn" counts as Chinese; in practice that is "zh". An empty code
  // (a name such as ".UTF-8") names no language at all.
  const bool chinese = !language.empty() && kChinese.find(language) != std::string_view::npos;
  return std::string(chinese ? kChinese : kEnglish);
}

}  // namespace plyx::net
