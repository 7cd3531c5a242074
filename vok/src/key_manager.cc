/*
 * Reads the key manager JSON file into a flat map from each top-level name to a text, flag or
 * number, and serves typed lookups from that map. Numbers are stored as long long, and any other
 * JSON kind is kept as an empty value. A lookup returns nullopt for an absent name and throws when
 * the stored kind differs from the one asked for.
 */
#include "vok/key_manager.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "vok/error.h"

namespace vok {
namespace {

// The limits of ±9.2e18 sit just inside long long's range, so the cast cannot overflow. Other
// values go toward zero (2.9 to 2, -2.9 to -2), and NaN becomes 0.
long long Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<long long>::max();
  if (value <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

KeyManagerSettings::Value ToValue(const nlohmann::json& member) {
  if (member.is_string()) return member.get<std::string>();
  if (member.is_boolean()) return member.get<bool>();
  if (member.is_number_integer()) return member.get<long long>();
  if (member.is_number_unsigned()) {
    auto v = member.get<unsigned long long>();
    return v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(v);
  }
  if (member.is_number_float()) return Truncate(member.get<double>());
  return std::monostate{};
}

[[noreturn]] void WrongType(const std::string& key, const char* expected) {
  throw Error("key manager setting \"" + key + "\" is not " + expected);
}

}  // namespace

KeyManagerSettings KeyManagerSettings::Parse(std::string text, std::filesystem::path name) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw Error(e.what());
  }
  if (!root.is_object()) throw Error("the key manager file is not a JSON object");
  KeyManagerSettings settings;
  for (const auto& [key, member] : root.items()) settings.values_[key] = ToValue(member);
  settings.raw_text_ = std::move(text);
  settings.name_ = std::move(name);
  return settings;
}

// The pointer points into values_ and stays valid only while this object is unchanged.
const KeyManagerSettings::Value* KeyManagerSettings::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> KeyManagerSettings::Text(const std::string& key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  // WrongType never returns, so a wrong kind such as "keystore": 5 or null throws instead of
  // falling off the end.
  WrongType(key, "a text");
}

std::optional<long long> KeyManagerSettings::Number(const std::string& key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  if (auto* n = std::get_if<long long>(v)) return *n;
  WrongType(key, "a number");
}

std::optional<bool> KeyManagerSettings::Flag(const std::string& key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  if (auto* b = std::get_if<bool>(v)) return *b;
  WrongType(key, "a flag");
}

}  // namespace vok
