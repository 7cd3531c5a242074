#pragma once

#include <string_view>

namespace plyx::util {

/// Whether the locale of the character set is UTF-8, from the values of LC_ALL, LC_CTYPE
/// and LANG as the C library reads them: the first that is not empty names the locale, and
/// its character set is what follows the "." up to any "@" ("en_US.UTF-8", "C.utf8",
/// "de_DE.UTF-8@euro"), compared without regard to case or a "-". No locale, "C", "POSIX"
/// and a locale without a character set ("en_US") are not UTF-8.
bool localeIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

}  // namespace plyx::util
