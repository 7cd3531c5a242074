#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace plyx::platform {

/// Reads `key` into `field` when present and not null, the way platform records are decoded:
/// a missing member keeps the field's default, a member of the wrong type is an error.
template <class T>
void readField(const nlohmann::json& j, const char* key, T& field) {
  const auto it = j.find(key);
  if (it != j.end() && !it->is_null()) it->get_to(field);
}

}  // namespace plyx::platform
