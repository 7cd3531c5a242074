#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace trellog {

/// Key/value data attached to records. A sorted map, so the JSON form lists keys in ascending
/// order without extra work.
using Data = std::map<std::string, nlohmann::json>;

}  // namespace trellog
