/*
 * Finds the keys of a definition's YAML that a KeySchema does not declare. It hands the YAML
 * module a view of the schema through two callbacks and collects the positions and paths the
 * module reports. reportUnknownKeys writes each one as a remark prefixed with the file path.
 * Member lookup follows the reading rules: exact name first, then ASCII case folding.
 */
#include "platform/definition/unknown_keys.h"

#include <ostream>

#include "modules/yaml_module.h"

namespace plyx::platform {
namespace {

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

const KeySchema* memberSchema(const KeySchema& schema, std::string_view key) {
  for (const auto& [name, member] : schema.members) {
    if (name == key) return &member;
  }
  // A case-insensitive match is taken only when no exact name exists. So with both "Name" and
  // "name" declared, the key "name" takes the exact one.
  for (const auto& [name, member] : schema.members) {
    if (sameKey(name, key)) return &member;
  }
  return nullptr;
}

const void* memberOfView(const void* schema, const char* key, std::size_t size) {
  return memberSchema(*static_cast<const KeySchema*>(schema), std::string_view(key, size));
}

int isRecordView(const void* schema) {
  return static_cast<const KeySchema*>(schema)->record ? 1 : 0;
}

}  // namespace

std::vector<std::string> unknownKeys(std::string_view yaml, const KeySchema& schema,
                                     std::optional<std::string_view> wrapperKey) {
  std::vector<std::string> found;
  // A wrapped record is found under its key as a field is: the key is the one member of a
  // schema around the record's.
  KeySchema wrapper;
  // With wrapper key "app", the view's root is a record whose one member "app" holds the given
  // schema, so the module walks into the wrapper's value as into any field.
  if (wrapperKey) wrapper = {true, {{std::string(*wrapperKey), schema}}};
  const PlyxKeySchemaView view{wrapperKey ? &wrapper : &schema, memberOfView, isRecordView};
  const PlyxText collect{&found, [](void* state, const char* text, std::size_t size) {
                           static_cast<std::vector<std::string>*>(state)->emplace_back(text, size);
                         }};
  modules::yaml().unknownKeys(yaml.data(), yaml.size(), view, wrapperKey ? 1 : 0, collect);
  return found;
}

void reportUnknownKeys(std::ostream& remarks, const std::string& path, std::string_view yaml,
                       const KeySchema& schema, std::optional<std::string_view> wrapperKey) {
  for (const std::string& key : unknownKeys(yaml, schema, wrapperKey)) {
    const auto colon = key.find(": ");
    remarks << path << ":" << key.substr(0, colon) << ": \"" << key.substr(colon + 2)
            << "\" is a key no definition declares; it is not read\n";
  }
}

}  // namespace plyx::platform
