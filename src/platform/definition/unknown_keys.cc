#include "platform/definition/unknown_keys.h"

#include <yaml-cpp/yaml.h>

#include <mutex>
#include <ostream>

namespace plyx::platform {
namespace {

struct Report {
  std::ostream* remarks = nullptr;
  std::string file;
};
std::mutex reportMutex;
Report* currentReport = nullptr;

// Deeper documents are refused by reading; the walk need not go further.
constexpr int kMaxSchemaDepth = 64;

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

void walk(const YAML::Node& node, const KeySchema& schema, const std::string& path, int depth,
          std::vector<std::string>& found) {
  if (!schema.record || depth > kMaxSchemaDepth) return;
  if (node.IsSequence()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      walk(node[i], schema, path + "[" + std::to_string(i) + "]", depth + 1, found);
    }
    return;
  }
  if (!node.IsMap()) return;
  for (const auto& entry : node) {
    const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
    const std::string where = path.empty() ? key : path + "." + key;
    if (const KeySchema* member = memberSchema(schema, key)) {
      walk(entry.second, *member, where, depth + 1, found);
    } else {
      const YAML::Mark mark = entry.first.Mark();
      found.push_back(std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1) +
                      ": " + where);
    }
  }
}

}  // namespace

std::vector<std::string> unknownKeys(std::string_view yaml, const KeySchema& schema,
                                     std::optional<std::string_view> wrapperKey) {
  std::vector<std::string> found;
  YAML::Node document;
  try {
    document = YAML::Load(std::string(yaml));
  } catch (const YAML::Exception&) {
    return found;
  }
  if (!wrapperKey) {
    walk(document, schema, "", 0, found);
    return found;
  }
  if (!document.IsMap()) return found;
  for (const auto& entry : document) {
    const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
    // Other top-level keys are not read either, but they are the file's own business.
    if (key == *wrapperKey || sameKey(key, *wrapperKey)) {
      walk(entry.second, schema, key, 1, found);
    }
  }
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
