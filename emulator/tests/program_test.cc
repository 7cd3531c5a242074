/*
 * Runs the built emulator program as a child process and checks its command-line contract: the two
 * lines it announces on standard output, serving the state file over TLS, exiting with status 0 on
 * SIGTERM after removing its CA file, ending with status 1 when the state file cannot be read, and
 * the help and usage answers with statuses 0 and 2. start forks and execs the program with
 * standard output on a pipe and reads the announcement; the help test goes through popen and a
 * temporary file for standard error.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "emulator/http.h"

namespace {

// Starts the emulator program and reads the two lines it announces itself with.
struct RunningProgram {
  // pid stays -1 only when the pipe cannot be made; address and caPath stay empty when the program
  // ends before announcing them.
  pid_t pid = -1;
  std::string address;
  std::string caPath;
};

RunningProgram start(const std::string& stateFile) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    // In the child, standard output becomes the pipe's write end and both original ends are
    // closed, so the parent sees end of file once the child exits.
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(EMULATOR_PROGRAM, EMULATOR_PROGRAM, "--state", stateFile.c_str(), nullptr);
    // Reached only when execl fails; _exit leaves the forked copy of the test process without
    // running its exit handlers.
    _exit(127);
  }
  // The parent must close its write end, or fgets would never see end of file when the child ends
  // early.
  close(pipeEnds[1]);
  RunningProgram program{pid, {}, {}};
  FILE* output = fdopen(pipeEnds[0], "r");
  char line[4096];
  // At most two lines are read, in either order, and reading stops early at end of file.
  for (int i = 0; i < 2 && std::fgets(line, sizeof line, output) != nullptr; ++i) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.starts_with("address ")) program.address = text.substr(8);
    if (text.starts_with("ca ")) program.caPath = text.substr(3);
  }
  std::fclose(output);
  return program;
}

TEST(ProgramTest, AnnouncesItselfServesTheStateFileAndCleansUpOnSigterm) {
  RunningProgram program = start(EMULATOR_DEMO_STATE);
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(program.address.starts_with("https://127.0.0.1:")) << program.address;
  ASSERT_TRUE(std::filesystem::exists(program.caPath)) << program.caPath;

  int port = std::stoi(program.address.substr(program.address.rfind(':') + 1));
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(program.caPath.c_str());
  client.enable_server_certificate_verification(true);
  auto result =
      client.Post("/v3/auth/tokens",
                  R"({"auth":{"identity":{"methods":["password"],"password":{"user":{"name":"bob",)"
                  R"("password":"Demo-Passw0rd","domain":{"name":"demo-domain"}}}},)"
                  R"("scope":{"project":{"name":"demo-region-1"}}}})",
                  "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 201);

  // After SIGTERM the program must exit normally with status 0 and have removed its CA file.
  kill(program.pid, SIGTERM);
  int status = 0;
  waitpid(program.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(program.caPath));
}

TEST(ProgramTest, BadStateFileEndsWithStatus1) {
  // The program ends with status 1 before announcing anything, so fgets meets end of file and
  // address stays empty.
  RunningProgram program = start("/nonexistent/state.json");
  ASSERT_GT(program.pid, 0);
  int status = 0;
  waitpid(program.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(program.address.empty());
}

// How the program answers a command line that only asks for help or is wrong: it ends at
// once, with the help on standard output or the usage on standard error.
TEST(ProgramTest, HelpIsPrintedWithStatus0AndWrongUsageEndsWithStatus2) {
  struct Case {
    const char* arguments;
    int status;
    const char* outStart;
    const char* errStart;
  };
  const Case cases[] = {
      {"--help", 0, "usage: plyx-emulator [--port N] [--state file.json]\n\nServes ", ""},
      {"-h", 0, "usage: plyx-emulator [--port N] [--state file.json]\n\nServes ", ""},
      {"--port 1 --help", 0, "usage: plyx-emulator", ""},
      {"--port", 2, "", "plyx-emulator: missing value for --port\nusage: plyx-emulator"},
      {"--verbose x", 2, "", "plyx-emulator: unknown option --verbose\nusage: plyx-emulator"},
      {"--time-scale 0", 2, "", "plyx-emulator: invalid time scale 0\nusage: plyx-emulator"},
      {"--time-scale 2x", 2, "", "plyx-emulator: invalid time scale 2x\nusage: plyx-emulator"},
  };
  // The file name carries the test process's pid, so test runs in parallel do not share it.
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("emulator-usage-" + std::to_string(getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The command goes through the shell: standard output is read from the pipe, standard error
    // lands in the file.
    const std::string command =
        std::string(EMULATOR_PROGRAM) + " " + c.arguments + " 2>" + errFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    // pclose returns the wait status, so the WIFEXITED and WEXITSTATUS checks below apply to it.
    const int status = pclose(pipe);
    std::string err;
    if (FILE* file = std::fopen(errFile.c_str(), "r")) {
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) err.append(chunk, n);
      std::fclose(file);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_TRUE(out.starts_with(c.outStart)) << out;
    EXPECT_TRUE(err.starts_with(c.errStart)) << err;
    // For status 0 standard error must be empty, and for any other status standard output must be.
    EXPECT_EQ(c.status == 0 ? err : out, "");
  }
  std::filesystem::remove(errFile);
}

}  // namespace
