#include "platform/definition/unknown_keys.h"

#include <mutex>
#include <ostream>

#include "modules/yaml_module.h"

namespace plyx::platform {
namespace {

struct Report {
  std::ostream* remarks = nullptr;
  std::string file;
};
std::mutex reportMutex;
Report* currentReport = nullptr;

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
  for (const auto& [name, member] : schema.members) {
    if (sameKey(name, key)) return &member;
  }
  return nullptr;
}

const void* memberOfView(const void* schema, const char* key, std::size_t size) {
  return memberSchema(*static_cast<const KeySchema*>(schema), std::string_view(key, size));
}

int isRecordView(const void* schema) { return static_cast<const KeySchema*>(schema)->record ? 1 : 0; }

}  // namespace

std::vector<std::string> unknownKeys(std::string_view yaml, const KeySchema& schema,
                                     std::optional<std::string_view> wrapperKey) {
  std::vector<std::string> found;
  // A wrapped record is found under its key as a field is: the key is the one member of a
  // schema around the record's.
  KeySchema wrapper;
  if (wrapperKey) wrapper = {true, {{std::string(*wrapperKey), schema}}};
  const PlyxKeySchemaView view{wrapperKey ? &wrapper : &schema, memberOfView, isRecordView};
  const PlyxText collect{&found, [](void* state, const char* text, std::size_t size) {
                           static_cast<std::vector<std::string>*>(state)->emplace_back(text, size);
                         }};
  modules::yaml().unknownKeys(yaml.data(), yaml.size(), view, wrapperKey ? 1 : 0, collect);
  return found;
}

UnknownKeyReport::UnknownKeyReport(std::ostream& remarks) {
  std::lock_guard lock(reportMutex);
  currentReport = new Report{&remarks, ""};
}

UnknownKeyReport::~UnknownKeyReport() {
  std::lock_guard lock(reportMutex);
  delete currentReport;
  currentReport = nullptr;
}

bool UnknownKeyReport::active() {
  std::lock_guard lock(reportMutex);
  return currentReport != nullptr;
}

void UnknownKeyReport::readingFile(const std::string& path) {
  std::lock_guard lock(reportMutex);
  if (currentReport != nullptr) currentReport->file = path;
}

void UnknownKeyReport::check(std::string_view yaml, const KeySchema& schema,
                             std::optional<std::string_view> wrapperKey) {
  std::lock_guard lock(reportMutex);
  if (currentReport == nullptr) return;
  for (const std::string& key : unknownKeys(yaml, schema, wrapperKey)) {
    const auto colon = key.find(": ");
    *currentReport->remarks << currentReport->file << ":" << key.substr(0, colon) << ": \""
                      << key.substr(colon + 2) << "\" is a key no definition declares; it is not read\n";
  }
}

}  // namespace plyx::platform
