#include "util/module_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "util/executable_path.h"

namespace plyx::util {

std::string moduleFolder(const std::string& program) {
  const std::filesystem::path folder = std::filesystem::path(program).parent_path();
  if (folder.filename() == "bin") return (folder.parent_path() / "lib" / "plyx").string();
  return (folder / "lib" / "plyx").string();
}

const void* loadModule(const std::string& file, const char* entry, unsigned version) {
  const std::string program = executablePath();
  if (program.empty())
    throw MissingModule("cannot load " + file + ": the program's own path is unknown");
  const std::string path = moduleFolder(program) + "/" + file;
  const auto fail = [&](const std::string& reason) -> MissingModule {
    return MissingModule("cannot load " + path + ": " + reason);
  };
  // The module's libraries stay its own (RTLD_LOCAL), and every symbol is bound now, so a
  // module that cannot work fails here rather than in the middle of a command.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror's text begins with the path, which the message already names.
    std::string reason = dlerror();
    if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
    throw fail(reason);
  }
  using Entry = const void* (*)(unsigned);
  const auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
  if (function == nullptr) throw fail(std::string("it exports no ") + entry);
  const void* table = function(version);
  if (table == nullptr) throw fail("it belongs to another version of plyx");
  return table;
}

}  // namespace plyx::util
