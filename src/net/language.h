#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace plyx::net {

/// The tag sent in "Accept-Language" and "X-Language": "zh_cn" for Chinese, "en_us" for
/// everything else, including an unknown language.
std::string getSystemLanguage();

/// The user's preferred interface language name (e.g. "zh_CN.UTF-8"): the first entry of
/// LANGUAGE, else LC_ALL, LC_MESSAGES or LANG, the first that is set and not empty. Nullopt
/// with `error` "can not find language" when none is.
std::optional<std::string> getLanguage(std::string* error);

/// Splits a locale name into language and territory: the part before the first "." is
/// taken, "-" read as "_", and split at "_". "zh-CN" gives {"zh", "CN"}.
std::pair<std::string, std::string> parseLocale(std::string_view name);

}  // namespace plyx::net
