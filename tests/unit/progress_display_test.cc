// The engine's progress stream as the push and pull commands show it, fed with streams
// recorded from a real engine.
#include "docker/progress_display.h"

#include <gtest/gtest.h>

#include <sstream>

namespace plyx::docker {
namespace {

// A push of a one-layer image to 127.0.0.1:5577/ns-genomics/tiny:v1, as the engine sent it.
const std::string kPushStream =
    "{\"status\":\"The push refers to repository [127.0.0.1:5577/ns-genomics/tiny]\"}\r\n"
    "{\"status\":\"Preparing\",\"progressDetail\":{},\"id\":\"7c1defec0878\"}\r\n"
    "{\"status\":\"Pushing\",\"progressDetail\":{\"current\":512,\"total\":6},\"progress\":"
    "\"[==================================================\\u003e]     512B\",\"id\":"
    "\"7c1defec0878\"}\r\n"
    "{\"status\":\"Pushing\",\"progressDetail\":{\"current\":10240,\"total\":6},\"progress\":"
    "\"[==================================================\\u003e]  10.24kB\",\"id\":"
    "\"7c1defec0878\"}\r\n"
    "{\"status\":\"Pushed\",\"progressDetail\":{},\"id\":\"7c1defec0878\"}\r\n"
    "{\"status\":\"v1: digest: sha256:204212bcb420806b4c2d1df2c4d9a45cf84a88f19deec25d2f3011887"
    "95a6563 size: 523\"}\r\n"
    "{\"progressDetail\":{},\"aux\":{\"Tag\":\"v1\",\"Digest\":\"sha256:204212bcb420806b4c2d1df"
    "2c4d9a45cf84a88f19deec25d2f301188795a6563\",\"Size\":523}}\r\n";

// The same push refused by the registry.
const std::string kRefusedPushStream =
    "{\"status\":\"The push refers to repository [127.0.0.1:5577/ns-genomics/tiny]\"}\r\n"
    "{\"status\":\"Preparing\",\"progressDetail\":{},\"id\":\"7c1defec0878\"}\r\n"
    "{\"errorDetail\":{\"message\":\"unauthorized: authentication required\"},\"error\":"
    "\"unauthorized: authentication required\"}\r\n";

const std::vector<std::pair<std::string, std::string>> kProjectNames = {
    {"127.0.0.1:5577/ns-genomics", "genomics"}, {"ns-genomics", "genomics"}};

/// What the display writes for `stream` fed in pieces of `piece` bytes, and the error that
/// ended it (empty when none did).
std::pair<std::string, std::string> shown(const std::string& stream, bool terminal,
                                          std::size_t piece = 4096) {
  std::ostringstream out;
  ProgressDisplay display(out, terminal, kProjectNames);
  try {
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      display.write(std::string_view(stream).substr(at, piece));
    }
    display.close();
  } catch (const DisplayError& e) {
    return {out.str(), e.what()};
  }
  return {out.str(), ""};
}

TEST(ProgressDisplay, WithoutTerminalShowsOneLinePerStepAndNoBars) {
  const std::string expected =
      "The push refers to repository [genomics/tiny]\n"
      "7c1defec0878: Preparing\n"
      "7c1defec0878: Pushed\n"
      "v1: digest: sha256:204212bcb420806b4c2d1df2c4d9a45cf84a88f19deec25d2f301188795a6563 "
      "size: 523\n";
  // Pieces that cut messages, escapes and the registry address anywhere give the same.
  for (std::size_t piece : {1u, 7u, 64u, 4096u}) {
    const auto [out, error] = shown(kPushStream, false, piece);
    EXPECT_EQ(out, expected) << piece;
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(error, "");
  }
}

TEST(ProgressDisplay, OnATerminalRewritesEachLayerLineInPlace) {
  const std::string up = "\x1b[1A", down = "\x1b[1B", clear = "\x1b[2K\r";
  const std::string bar = "[==================================================>]";
  const std::string expected =
      "The push refers to repository [genomics/tiny]\n"
      "\n" +
      up + clear + "7c1defec0878: Preparing \r" + down + up + clear + "7c1defec0878: Pushing " +
      bar + "     512B\r" + down + up + clear + "7c1defec0878: Pushing " + bar + "  10.24kB\r" +
      down + up + clear + "7c1defec0878: Pushed \r" + down +
      "v1: digest: sha256:204212bcb420806b4c2d1df2c4d9a45cf84a88f19deec25d2f301188795a6563 "
      "size: 523\n";
  EXPECT_EQ(shown(kPushStream, true).first, expected);
}

TEST(ProgressDisplay, OnATerminalKeepsOneLinePerLayer) {
  const std::string stream =
      "{\"status\":\"Waiting\",\"progressDetail\":{},\"id\":\"a\"}\n"
      "{\"status\":\"Waiting\",\"progressDetail\":{},\"id\":\"b\"}\n"
      "{\"status\":\"Done\",\"progressDetail\":{},\"id\":\"a\"}\n";
  const std::string clear = "\x1b[2K\r";
  EXPECT_EQ(shown(stream, true).first, "\n\x1b[1A" + clear +
                                           "a: Waiting \r\x1b[1B"
                                           "\n\x1b[1A" +
                                           clear +
                                           "b: Waiting \r\x1b[1B"
                                           "\x1b[2A" +
                                           clear + "a: Done \r\x1b[2B");
}

TEST(ProgressDisplay, AnErrorMessageEndsTheDisplayUnshown) {
  for (bool terminal : {false, true}) {
    const auto [out, error] = shown(kRefusedPushStream, terminal);
    EXPECT_EQ(error, "unauthorized: authentication required");
    EXPECT_EQ(out.find("unauthorized"), std::string::npos);
    EXPECT_NE(out.find("The push refers to repository [genomics/tiny]"), std::string::npos);
  }
  // An engine that gives only the short form of the error.
  EXPECT_EQ(shown("{\"error\":\"manifest unknown\"}\n", false).second, "manifest unknown");
}

TEST(ProgressDisplay, EndsOnAStreamThatIsNotJsonMessages) {
  const std::string cases[] = {"{\"status\":\"ok\"}\nnot json\n", "{\"status\":\"cut", "[1,2]\n"};
  for (const auto& stream : cases) {
    EXPECT_NE(shown(stream, false).second, "") << stream;
  }
}

// The registry address with its namespace becomes the project name first; a namespace that
// stands alone is replaced afterwards.
TEST(ProgressDisplay, ShowsTheRegistryAddressAsTheProjectName) {
  const std::string stream =
      "{\"status\":\"Mounted from ns-genomics/base\",\"progressDetail\":{},\"id\":\"c\"}\n"
      "{\"status\":\"Status: Downloaded newer image for 127.0.0.1:5577/ns-genomics/tiny:v1\"}\n"
      "{\"stream\":\"built\\n\"}\n";
  EXPECT_EQ(shown(stream, false).first,
            "c: Mounted from genomics/base\n"
            "Status: Downloaded newer image for genomics/tiny:v1\n"
            "built\n");
}

// A pull of a one-layer image from 127.0.0.1:5577/ns-genomics/tiny:v1, as the engine sent it.
const std::string kPullStream =
    "{\"status\":\"Pulling from ns-genomics/tiny\",\"id\":\"v1\"}\r\n"
    "{\"status\":\"Pulling fs layer\",\"progressDetail\":{},\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Downloading\",\"progressDetail\":{\"current\":3678,\"total\":300353},"
    "\"progress\":\"[\\u003e                                                  ]  "
    "3.678kB/300.4kB\",\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Download complete\",\"progressDetail\":{},\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Extracting\",\"progressDetail\":{\"current\":32768,\"total\":300353},"
    "\"progress\":\"[=====\\u003e                                             ]  "
    "32.77kB/300.4kB\",\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Extracting\",\"progressDetail\":{\"current\":163840,\"total\":300353},"
    "\"progress\":\"[===========================\\u003e                       ]  "
    "163.8kB/300.4kB\",\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Extracting\",\"progressDetail\":{\"current\":300353,\"total\":300353},"
    "\"progress\":\"[==================================================\\u003e]  "
    "300.4kB/300.4kB\",\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Extracting\",\"progressDetail\":{\"current\":300353,\"total\":300353},"
    "\"progress\":\"[==================================================\\u003e]  "
    "300.4kB/300.4kB\",\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Pull complete\",\"progressDetail\":{},\"id\":\"6053e89e6f74\"}\r\n"
    "{\"status\":\"Digest: "
    "sha256:2589fa6831eafec3d3fd56467c3ba441d75d5c4eafcf9275661c376e4a47dcb5\"}\r\n"
    "{\"status\":\"Status: Downloaded newer image for 127.0.0.1:5577/ns-genomics/tiny:v1\"}\r\n";

TEST(ProgressDisplay, ShowsAPullStepByStep) {
  const std::string expected =
      "v1: Pulling from genomics/tiny\n"
      "6053e89e6f74: Pulling fs layer\n"
      "6053e89e6f74: Download complete\n"
      "6053e89e6f74: Pull complete\n"
      "Digest: sha256:2589fa6831eafec3d3fd56467c3ba441d75d5c4eafcf9275661c376e4a47dcb5\n"
      "Status: Downloaded newer image for genomics/tiny:v1\n";
  EXPECT_EQ(shown(kPullStream, false, 5).first, expected);
  // On a terminal the layer keeps one line, ending at its last state.
  const std::string terminal = shown(kPullStream, true).first;
  EXPECT_EQ(terminal.find("v1: Pulling from genomics/tiny\n\n\x1b[1A"), 0u);
  EXPECT_NE(terminal.find("\x1b[1A\x1b[2K\r6053e89e6f74: Extracting [=====>"), std::string::npos);
  EXPECT_NE(terminal.find("\x1b[2K\r6053e89e6f74: Pull complete \r\x1b[1BDigest: "),
            std::string::npos);
}

}  // namespace
}  // namespace plyx::docker
