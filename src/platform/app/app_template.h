#pragma once

#include <string>

namespace plyx::platform {

/// The commented sample app definition `get app --sample` prints, in Simplified Chinese for
/// the language tag "zh_cn" and in English otherwise. It is itself a valid definition file.
const std::string& appTemplate(const std::string& languageTag);

}  // namespace plyx::platform
