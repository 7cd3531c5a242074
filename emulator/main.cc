// plyx-emulator: serves the emulated platform until SIGINT or SIGTERM.
//   plyx-emulator [--port N] [--state file.json] [--time-scale X] | --help
// Prints "address https://127.0.0.1:N" and "ca <path of the CA certificate>" on standard output.

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "emulator/emulator.h"
#include "emulator/state_document.h"

namespace {

// A port of 0 picks a free port. An empty timeScale keeps the state's own "time_scale".
struct Options {
  int port = 0;
  std::string stateFile;
  std::optional<double> timeScale;
};

constexpr const char* kUsage = "usage: plyx-emulator [--port N] [--state file.json]\n";

constexpr const char* kHelp =
    "Serves the platform's REST interface and identity service over HTTPS on 127.0.0.1 until\n"
    "SIGINT or SIGTERM. Once it listens it prints \"address https://127.0.0.1:N\" and\n"
    "\"ca <path>\", the certificate authority to trust (SSL_CERT_FILE=<path> plyx ...).\n"
    "\n"
    "  --port N             the port to listen on, 0 to 65535; 0 or none picks a free one\n"
    "  --state file.json    the state to start from; empty without it. The demonstration\n"
    "                       state: /usr/share/plyx-emulator/demo.json from the package,\n"
    "                       emulator/state/demo.json in a checkout; scenario.json beside it\n"
    "                       holds a ten-task job that runs over time and fails one task\n"
    "  --time-scale X       how many times as fast as the wall clock jobs that run a\n"
    "                       scenario move (a positive number; 60 runs ten minutes in ten\n"
    "                       seconds); overrides the state's \"time_scale\", 1 without both\n"
    "  --help, -h           print this help\n";

// Writes the problem and the usage line to standard error, then exits with status 2; being
// noreturn, it can end a catch block without a value.
[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "plyx-emulator: " << problem << "\n" << kUsage;
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Help is checked before any value is taken, so "-h" after a complete flag prints help and
    // exits 0. "--port -h", though, takes "-h" as the port and refuses it.
    if (flag == "--help" || flag == "-h") {
      std::cout << kUsage << "\n" << kHelp;
      std::exit(0);
    }
    // Every other argument is a flag that takes the next argument as its value. So a lone unknown
    // flag such as "--verbose" is reported as a missing value, not as unknown.
    if (i + 1 >= argc) usage("missing value for " + flag);
    std::string value = argv[++i];
    if (flag == "--port") {
      try {
        size_t used = 0;
        // stoi throws on text that has no number. "used" catches trailing text: "80x" parses 80
        // with used = 2, which is not 3, so it is refused. The throw 0 reaches the same catch.
        options.port = std::stoi(value, &used);
        if (used != value.size() || options.port < 0 || options.port > 65535) throw 0;
      } catch (...) {
        usage("invalid port " + value);
      }
    } else if (flag == "--time-scale") {
      try {
        size_t used = 0;
        options.timeScale = std::stod(value, &used);
        // Written as !(x > 0) so that NaN, which fails every comparison, is refused along with
        // zero and negatives.
        if (used != value.size() || !(*options.timeScale > 0)) throw 0;
      } catch (...) {
        usage("invalid time scale " + value);
      }
    } else if (flag == "--state") {
      // A repeated flag overrides the earlier one.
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
    // Errors from reading the state file and from starting the server are both caught here, and
    // the process exits 1.
    nlohmann::json state = options.stateFile.empty() ? nlohmann::json::object()
                                                     : emulator::readStateFile(options.stateFile);
    // The command line's scale overrides the state's "time_scale".
    if (options.timeScale) state["time_scale"] = *options.timeScale;
    server = std::make_unique<emulator::Emulator>(state, options.port);
  } catch (const std::exception& error) {
    std::cerr << "plyx-emulator: " << error.what() << "\n";
    return 1;
  }
  // std::endl flushes, so a parent reading the pipe sees both lines as soon as the server listens.
  std::cout << "address " << server->address() << "\n"
            << "ca " << server->caCertPath().string() << std::endl;

  int received = 0;
  // Returns once SIGINT or SIGTERM is pending; no handler runs for either.
  sigwait(&stopSignals, &received);
  // Destroying the Emulator stops the server before main returns 0.
  server.reset();
  return 0;
}
