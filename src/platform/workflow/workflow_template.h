#pragma once

#include <string>

namespace plyx::platform {

/// The commented sample workflow definition `get workflow --sample` prints, in Simplified
/// Chinese for the language tag "zh_cn" and in English otherwise. It is itself a valid
/// definition file.
const std::string& workflowTemplate(const std::string& languageTag);

}  // namespace plyx::platform
