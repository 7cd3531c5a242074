#include "runtime/context.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "config/user_config.h"
#include "net/http_client.h"

namespace plyx::runtime {
namespace {

std::string currentFolder() {
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return "";
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

}  // namespace

Context Context::forProcess() {
  return Context{config::UserConfigIns, net::NewClient(),        std::cin, std::cout,
                 std::cerr,             currentFolder(), [] { return std::chrono::system_clock::now(); },
                 isatty(STDERR_FILENO) == 1};
}

}  // namespace plyx::runtime
