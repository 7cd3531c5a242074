// plyx-emulator: serves the emulated platform until SIGINT or SIGTERM.
//   plyx-emulator [--port N] [--state file.json]
// Prints "address https://127.0.0.1:N" and "ca <path of the CA certificate>" on standard output.

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "emulator/emulator.h"

namespace {

struct Options {
  int port = 0;
  std::string stateFile;
};

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "plyx-emulator: " << problem << "\n"
            << "usage: plyx-emulator [--port N] [--state file.json]\n";
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc) usage("missing value for " + flag);
    std::string value = argv[++i];
    if (flag == "--port") {
      try {
        size_t used = 0;
        options.port = std::stoi(value, &used);
        if (used != value.size() || options.port < 0 || options.port > 65535) throw 0;
      } catch (...) {
        usage("invalid port " + value);
      }
    } else if (flag == "--state") {
      options.stateFile = value;
    } else {
      usage("unknown option " + flag);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);

  // Block the stop signals before any server thread exists so that only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<emulator::Emulator> server;
  try {
    server = options.stateFile.empty()
                 ? std::make_unique<emulator::Emulator>(nlohmann::json::object(), options.port)
                 : emulator::Emulator::fromFile(options.stateFile, options.port);
  } catch (const std::exception& error) {
    std::cerr << "plyx-emulator: " << error.what() << "\n";
    return 1;
  }
  std::cout << "address " << server->address() << "\n"
            << "ca " << server->caCertPath().string() << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  server.reset();
  return 0;
}
