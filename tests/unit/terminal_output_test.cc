// The streams a command writes to show control characters visibly when they are a terminal,
// and pass bytes unchanged when they are not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "runtime/context.h"

namespace plyx::runtime {
namespace {

const std::string kServerText = "name\x1b]0;owned\x07\x1b[2J\n";

// Runs forProcess in a child whose standard output is `fd`, prints the server text through
// the context and reports whether the context offered the raw terminal.
void printInChild(int fd) {
  dup2(fd, STDOUT_FILENO);
  Context ctx = Context::forProcess();
  ctx.out << kServerText << std::flush;
  std::cout << (ctx.terminal != nullptr ? "raw terminal offered\n" : "") << std::flush;
  _exit(0);
}

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

TEST(TerminalOutput, ControlCharactersAreShownOnATerminalOnly) {
  int master = -1, slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) printInChild(slave);
  close(slave);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(drain(master), "name\\x1b]0;owned\\x07\\x1b[2J\nraw terminal offered\n");
  close(master);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) printInChild(pipeFds[1]);
  close(pipeFds[1]);
  EXPECT_EQ(drain(pipeFds[0]), kServerText);
  waitpid(child, &status, 0);
  close(pipeFds[0]);
}

}  // namespace
}  // namespace plyx::runtime
