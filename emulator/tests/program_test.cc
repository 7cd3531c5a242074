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
  pid_t pid = -1;
  std::string address;
  std::string caPath;
};

RunningProgram start(const std::string& stateFile) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(EMULATOR_PROGRAM, EMULATOR_PROGRAM, "--state", stateFile.c_str(), nullptr);
    _exit(127);
  }
  close(pipeEnds[1]);
  RunningProgram program{pid, {}, {}};
  FILE* output = fdopen(pipeEnds[0], "r");
  char line[4096];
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

  kill(program.pid, SIGTERM);
  int status = 0;
  waitpid(program.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(program.caPath));
}

TEST(ProgramTest, BadStateFileEndsWithStatus1) {
  RunningProgram program = start("/nonexistent/state.json");
  ASSERT_GT(program.pid, 0);
  int status = 0;
  waitpid(program.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(program.address.empty());
}

}  // namespace
