#pragma once

#include <string>

namespace plyx::platform {

/// The commented sample job definition `get job --sample` prints, in Simplified Chinese for
/// the language tag "zh_cn" and in English otherwise. It is itself a valid job file.
const std::string& jobTemplate(const std::string& languageTag);

}  // namespace plyx::platform
