/*
 * Tests the syslog writer against a collector socket bound by the test. The cases cover header and
 * line-feed framing over UDP, ordering over TCP, the shared header, dial errors, local socket
 * fallback and the logger's use of syslog. Collector binds the receiving end first so Dial has
 * something to connect to, and bounds every receive and accept so a missing record fails the test
 * rather than hanging it.
 */
#include "trellog/syslog_writer.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "test_support.h"
#include "trellog/config.h"
#include "trellog/logger.h"

namespace trellog::syslog {
namespace {

using ::testing::HasSubstr;
using trellog::testing::TempDir;

// The host name is fetched the same way as in the writer's header, so the expected prefixes match
// on any machine.
std::string HostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// A listening or bound socket standing in for a syslog collector. Every wait on it is
// bounded: a record that never comes fails the test instead of stalling it.
class Collector {
 public:
  static constexpr int kWaitSeconds = 10;

  ~Collector() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Binds to 127.0.0.1 on a free port; returns "127.0.0.1:<port>".
  std::string BindInet(int type) {
    fd_ = ::socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address carries port 0, so the system picks a free port, which getsockname reads
    // back.
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t size = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size);
    if (type == SOCK_STREAM) ::listen(fd_, 1);
    Bound(fd_);
    return "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  }

  void BindUnix(int type, const std::string& path) {
    fd_ = ::socket(AF_UNIX, type, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (type == SOCK_STREAM) ::listen(fd_, 1);
    Bound(fd_);
  }

  // One datagram.
  std::string Receive() {
    char buffer[4096];
    // A timed-out recv returns -1 and yields an empty string, which then fails the comparison.
    const ssize_t size = ::recv(fd_, buffer, sizeof buffer, 0);
    return size < 0 ? "" : std::string(buffer, static_cast<std::size_t>(size));
  }

  // Everything a stream client sends until it closes.
  std::string AcceptAndReadAll() {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return "";
    Bound(client);
    std::string all;
    char buffer[4096];
    // Reading runs until the client closes, so the writer must Close before this returns.
    for (ssize_t size; (size = ::read(client, buffer, sizeof buffer)) > 0;)
      all.append(buffer, size);
    ::close(client);
    return all;
  }

 private:
  // Receiving and accepting (SO_RCVTIMEO bounds both) give up after kWaitSeconds.
  static void Bound(int fd) {
    const timeval limit{kWaitSeconds, 0};
    EXPECT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit), 0);
  }

  int fd_ = -1;
};

TEST(SyslogWriterTest, UdpRecordsCarryTheHeaderAndExactlyOneLineFeed) {
  Collector collector;
  const std::string address = collector.BindInet(SOCK_DGRAM);
  auto writer = Dial("comp", "app", "udp", address);
  // The header is framed by two spaces on each side and ends right before the record.
  const std::string prefix = "  comp  comp  app  " + HostName() + "  all  ";

  // An empty error_code converts to false, so ASSERT_FALSE means the write succeeded.
  ASSERT_FALSE(writer->Write("first"));
  EXPECT_EQ(collector.Receive(), prefix + "first\n");
  // A record that already ends in a line feed does not get a second one.
  ASSERT_FALSE(writer->Write("second\n"));
  EXPECT_EQ(collector.Receive(), prefix + "second\n");
}

TEST(SyslogWriterTest, TcpRecordsArriveInOrder) {
  Collector collector;
  const std::string address = collector.BindInet(SOCK_STREAM);
  auto writer = Dial("comp", "app", "tcp", address);
  ASSERT_FALSE(writer->Write("one"));
  ASSERT_FALSE(writer->Write("two\n"));
  // Closing ends the stream so AcceptAndReadAll stops; meanwhile the connection waited in the
  // listen backlog.
  writer->Close();
  const std::string prefix = "  comp  comp  app  " + HostName() + "  all  ";
  EXPECT_EQ(collector.AcceptAndReadAll(), prefix + "one\n" + prefix + "two\n");
}

TEST(SyslogWriterTest, HeaderIsTheOneOfTheLatestDial) {
  TempDir dir;
  Collector collector;
  collector.BindUnix(SOCK_DGRAM, dir.Path("log"));
  auto writer = Dial("first", "app", "unixgram", dir.Path("log"));
  // The second Dial replaces the header for the whole process, so the first writer sends the newer
  // one.
  auto later = Dial("second", "other", "unixgram", dir.Path("log"));
  ASSERT_FALSE(writer->Write("x"));
  EXPECT_EQ(collector.Receive(), "  second  second  other  " + HostName() + "  all  x\n");
}

TEST(SyslogWriterTest, DialFailures) {
  TempDir dir;
  const struct {
    const char* network;
    std::string address;
    const char* message;
  } cases[] = {
      {"unixgram", dir.Path("absent"), "dial unixgram "},
      {"tcp", "127.0.0.1", "missing port in address"},
      {"carrier-pigeon", "x", "unknown network carrier-pigeon"},
  };
  // An absent unix path fails in connect, a bare host fails the port check, and an unknown name
  // fails before any socket is made.
  for (const auto& c : cases) {
    try {
      Dial("comp", "app", c.network, c.address);
      ADD_FAILURE() << c.network << " connected";
    } catch (const std::exception& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.network;
    }
  }
}

TEST(SyslogWriterTest, LocalSocketsAreTriedInOrder) {
  TempDir dir;
  Collector datagram;
  datagram.BindUnix(SOCK_DGRAM, dir.Path("dgram"));
  Collector stream;
  stream.BindUnix(SOCK_STREAM, dir.Path("stream"));

  // The absent path and the stream socket opened as a datagram both fail, so the third candidate
  // wins and the fourth is never tried.
  auto writer = DialLocal({{SOCK_DGRAM, dir.Path("absent")},
                           {SOCK_DGRAM, dir.Path("stream")},
                           {SOCK_DGRAM, dir.Path("dgram")},
                           {SOCK_STREAM, dir.Path("stream")}});
  ASSERT_FALSE(writer->Write("local"));
  EXPECT_THAT(datagram.Receive(), HasSubstr("  local\n"));

  try {
    // A stream connect to a datagram socket fails too, which leaves no candidate.
    DialLocal({{SOCK_DGRAM, dir.Path("absent")}, {SOCK_STREAM, dir.Path("dgram")}});
    FAIL() << "connected";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Could not connect to local syslog socket");
  }
  EXPECT_EQ(DefaultLocalSockets().front().path, "/dev/log");
  EXPECT_EQ(DefaultLocalSockets().back().path, "/var/run/syslog");
}

class SyslogLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetConfig(); }
  void TearDown() override { ResetConfig(); }
  TempDir dir_;
};

TEST_F(SyslogLoggerTest, LoggerSendsRecordsAtOrAboveItsLevelToSyslog) {
  Collector collector;
  collector.BindUnix(SOCK_DGRAM, dir_.Path("log"));
  Init({.LoggerLevel = "WARN",
        .LoggerFile = dir_.Path("x.log"),
        .EnableRsyslog = true,
        .RsyslogNetwork = "unixgram",
        .RsyslogAddr = dir_.Path("log"),
        .LogFormatText = true});
  auto logger = NewLoggerExt("comp", "app-id");
  // This record is below WARN, so it must not reach the collector, and the first datagram received
  // is the warning.
  logger->Info("skipped");
  logger->Warn("sent", std::runtime_error("e"));
  const std::string received = collector.Receive();
  EXPECT_THAT(received, ::testing::StartsWith("  comp  comp  app-id  "));
  // The syslog copy carries the text line after the header and ends with the action.
  EXPECT_THAT(received, ::testing::EndsWith(" - comp.sent\n"));
}

TEST_F(SyslogLoggerTest, UnreachableSyslogIsReportedAndTheFileStillWritten) {
  Init({.LoggerFile = dir_.Path("x.log"),
        .EnableRsyslog = true,
        .RsyslogNetwork = "unixgram",
        .RsyslogAddr = dir_.Path("absent"),
        .LogFormatText = true});
  ::testing::internal::CaptureStderr();
  // The dial failure is written to stderr during NewLogger and does not stop the logger from being
  // created.
  auto logger = NewLogger("comp");
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("dial unixgram "));
  logger->Info("still logged");
  EXPECT_THAT(trellog::testing::ReadFile(dir_.Path("x.log")), HasSubstr("comp.still logged"));
}

}  // namespace
}  // namespace trellog::syslog
