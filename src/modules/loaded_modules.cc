// The program's modules, each loaded from the program's module folder when a command first
// needs it (util/module_loader.h).

#include "modules/jq_module.h"
#include "modules/yaml_module.h"
#include "modules/zip_module.h"
#include "util/module_loader.h"

namespace plyx::modules {
namespace {

template <class Table>
const Table& load(const char* file, const char* entry) {
  return *static_cast<const Table*>(util::loadModule(file, entry, kInterfaceVersion));
}

}  // namespace

const PlyxJqFunctions& jq() {
  static const PlyxJqFunctions& table = load<PlyxJqFunctions>("jq.so", "plyx_jq_module");
  return table;
}

const PlyxZipFunctions& zip() {
  static const PlyxZipFunctions& table = load<PlyxZipFunctions>("zip.so", "plyx_zip_module");
  return table;
}

const PlyxYamlFunctions& yaml() {
  static const PlyxYamlFunctions& table = load<PlyxYamlFunctions>("yaml.so", "plyx_yaml_module");
  return table;
}

}  // namespace plyx::modules
