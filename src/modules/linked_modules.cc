// The modules linked into the program that uses them, for the test and fuzz programs: the
// same code as the program's modules, reached without loading anything.

#include "modules/jq_module.h"
#include "modules/yaml_module.h"
#include "modules/zip_module.h"

namespace plyx::modules {

const PlyxJqFunctions& jq() {
  return *plyx_jq_module(kInterfaceVersion);
}

const PlyxZipFunctions& zip() {
  return *plyx_zip_module(kInterfaceVersion);
}

const PlyxYamlFunctions& yaml() {
  return *plyx_yaml_module(kInterfaceVersion);
}

}  // namespace plyx::modules
