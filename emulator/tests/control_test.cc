/*
 * Exercises the emulator's fault injection and request recording, both through the Emulator's
 * methods and through the /__control interface over HTTPS. Each test gets a fresh Emulator on the
 * demo state, a client that trusts its certificate authority, and a token for "u-alice".
 * listProjects sends the authenticated project-list request that most faults target.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emulator_client.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using namespace emulator::testing;
using nlohmann::json;

class ControlTest : public ::testing::Test {
 protected:
  httplib::Result listProjects() { return client->Get(kProjectsPath, {{"X-Auth-Token", token}}); }

  // The fields initialize in declaration order, so the server exists before the client and the
  // token are made from it.
  Emulator server{demoState()};
  std::unique_ptr<httplib::SSLClient> client = trustingClient(server);
  std::string token = server.issueToken("u-alice");
};

TEST_F(ControlTest, FailedRouteAnswersTheGivenStatusAndBodyForTheGivenNumberOfRequests) {
  // The last argument is the count: after two failing answers the fault is used up, and the third
  // request is served.
  server.failRoute("GET", "/v1/[^/]+/kestrune-projects", 503, R"({"error_msg":"busy"})", 2);

  for (int i = 0; i < 2; ++i) {
    auto failed = listProjects();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(failed->body, R"({"error_msg":"busy"})");
  }
  auto served = listProjects();
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
}

TEST_F(ControlTest, FaultsMatchOnlyTheirMethodAndWholePath) {
  // Neither fault matches the GET. The first differs in method; the second's pattern covers only a
  // prefix of the path, and a pattern must match the whole path.
  server.failRoute("POST", "/v1/[^/]+/kestrune-projects", 500, "");
  server.failRoute("*", "/v1/[^/]+/kestrune", 500, "");

  auto result = listProjects();

  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
}

TEST_F(ControlTest, DroppedRouteClosesTheConnectionWithoutAnAnswerUntilReset) {
  // With no count given, the drop lasts until resetFaults.
  server.dropRoute("*", ".*/kestrune-projects");

  auto dropped = listProjects();
  // A false result means the client got no HTTP answer at all.
  EXPECT_FALSE(dropped);

  server.resetFaults();
  auto served = listProjects();
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
}

// The hold is seen from outside as the least time the answer can take (a lower bound, so
// no load on the machine can make it fail), and the fault is used up by the one request.
TEST_F(ControlTest, DelayedRouteIsHeldBackThenServed) {
  constexpr int kDelayMs = 300;
  server.delayRoute("GET", ".*/kestrune-projects", kDelayMs, 1);
  const json installed = plyx::util::parseJson(client->Get("/__control/faults")->body);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0]["action"], "delay");
  // The control listing reports each installed fault's action and its "delay_ms".
  EXPECT_EQ(installed[0]["delay_ms"], kDelayMs);

  const auto start = std::chrono::steady_clock::now();
  auto result = listProjects();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_GE(elapsed, std::chrono::milliseconds(kDelayMs));
  // The one delayed request used up the fault, so the listing is empty again.
  EXPECT_EQ(plyx::util::parseJson(client->Get("/__control/faults")->body).size(), 0u);
}

// As for the hold, only lower bounds of time: the body cannot come whole before a pause per
// byte, and it comes in more than one piece.
TEST_F(ControlTest, TrickledRouteSendsItsBodyAByteAtATime) {
  constexpr int kPauseMs = 40;
  const std::string body = R"({"total":0,"projects":[]})";
  // addFault is the general form; for Trickle, delayMs is the pause before each byte.
  server.addFault({.method = "GET",
                   .pathPattern = ".*/kestrune-projects",
                   .action = FaultAction::Trickle,
                   .status = 200,
                   .body = body,
                   .delayMs = kPauseMs,
                   .times = 1});
  const json installed = plyx::util::parseJson(client->Get("/__control/faults")->body);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0]["action"], "trickle");

  std::string received;
  int pieces = 0;
  const auto start = std::chrono::steady_clock::now();
  // Sent as written even to a client that takes compressed answers.
  auto result =
      client->Get(kProjectsPath, {{"X-Auth-Token", token}, {"Accept-Encoding", "gzip, br"}},
                  [&](const char* data, std::size_t size) {
                    received.append(data, size);
                    ++pieces;
                    return true;
                  });
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(received, body);
  EXPECT_GT(pieces, 1);
  // The body is 25 bytes, so at 40 ms a byte the answer cannot take less than 1000 ms.
  EXPECT_GE(elapsed, std::chrono::milliseconds(kPauseMs) * body.size());
  // The trickle was used up, so the next list is served normally.
  EXPECT_EQ(listProjects()->status, 200);
}

// Lists that misbehave for a client reading every page: the same rows whatever the offset,
// and a count that grows with every page.
TEST_F(ControlTest, ListFaultsIgnoreTheOffsetAndRaiseTheCount) {
  const auto page = [&](int offset) {
    auto result =
        client->Get(kProjectsPath + std::string("?limit=1&offset=") + std::to_string(offset),
                    {{"X-Auth-Token", token}});
    // A missing answer gives null JSON, so the checks below fail instead of reading a result that
    // is not there.
    return result ? plyx::util::parseJson(result->body) : json();
  };
  const json first = page(0);
  ASSERT_GE(first["count"].get<int>(), 2);
  ASSERT_NE(page(1)["projects"], first["projects"]);
  for (const char* fault :
       {R"({"path":".*/kestrune-projects","action":"ignore_offset"})",
        R"({"path":".*/kestrune-projects","action":"raise_count","count_step":5})"}) {
    auto added = client->Post("/__control/faults", fault, "application/json");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 201) << added->body;
  }
  const json installed = plyx::util::parseJson(client->Get("/__control/faults")->body);
  ASSERT_EQ(installed.size(), 2u);
  EXPECT_EQ(installed[0]["action"], "ignore_offset");
  EXPECT_EQ(installed[1]["action"], "raise_count");
  EXPECT_EQ(installed[1]["count_step"], 5);

  const json again = page(1);
  EXPECT_EQ(again["projects"], first["projects"]);
  // raise_count adds its step on each page served, cumulatively. The first page after installing
  // shows count + 5, and the second (offset 7) shows count + 10.
  EXPECT_EQ(again["count"], first["count"].get<int>() + 5);
  EXPECT_EQ(page(7)["count"], first["count"].get<int>() + 10);
}

TEST_F(ControlTest, RecorderKeepsMethodPathQueryHeadersAndBodyButNotControlCalls) {
  // Three calls are made, but the control call is not recorded, so two entries remain. The
  // identity request is recorded like any other.
  client->Get(kProjectsPath + std::string("?offset=0&limit=5"), {{"X-Auth-Token", token}});
  client->Post("/v3/auth/tokens", R"({"a":1})", "application/json");
  client->Get("/__control/faults");

  auto requests = server.requests();

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, kProjectsPath);
  EXPECT_EQ(requests[0].query, "offset=0&limit=5");
  // The header lookup ignores case: "x-auth-token" finds the X-Auth-Token header that was sent.
  EXPECT_EQ(requests[0].header("x-auth-token"), token);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, R"({"a":1})");
  EXPECT_EQ(requests[1].header("Content-Type"), "application/json");

  server.clearRequests();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ControlTest, ControlInterfaceOverHttpsInstallsFaultsAndReportsRequests) {
  // A "body" given as a JSON object is answered as JSON text with the Content-Type
  // application/json.
  auto added = client->Post("/__control/faults",
                            R"({"method":"GET","path":".*/kestrune-projects","status":502,)"
                            R"("body":{"error_msg":"down"},"times":1})",
                            "application/json");
  ASSERT_TRUE(added);
  ASSERT_EQ(added->status, 201) << added->body;

  auto failed = listProjects();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 502);
  EXPECT_EQ(plyx::util::parseJson(failed->body), json({{"error_msg", "down"}}));
  EXPECT_EQ(failed->get_header_value("Content-Type"), "application/json");

  auto recorded = client->Get("/__control/requests");
  ASSERT_TRUE(recorded);
  json requests = plyx::util::parseJson(recorded->body);
  // Only the faulted list request is recorded; the control calls are not, and a request answered
  // by a fault still is.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], kProjectsPath);
  EXPECT_EQ(requests[0]["headers"]["X-Auth-Token"], token);

  ASSERT_TRUE(client->Delete("/__control/requests"));
  EXPECT_EQ(plyx::util::parseJson(client->Get("/__control/requests")->body).size(), 0u);
}

TEST_F(ControlTest, ControlInterfaceRefusesMalformedFaults) {
  // Each is refused for one reason: no path, a pattern that does not compile, an unknown action,
  // status 42, a negative count, and text that is not JSON.
  const char* faults[] = {
      R"({"method":"GET"})",
      R"({"path":"(unclosed"})",
      R"({"path":".*","action":"explode"})",
      R"({"path":".*","status":42})",
      R"({"path":".*","times":-1})",
      "not json",
  };
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    auto result = client->Post("/__control/faults", fault, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
  }
  // None of the refused faults was installed.
  EXPECT_EQ(plyx::util::parseJson(client->Get("/__control/faults")->body).size(), 0u);
}

TEST_F(ControlTest, ControlInterfaceReplacesStateAndIssuesTestTokens) {
  json state = demoState();
  state["projects"].erase(0);
  auto replaced = client->Put("/__control/state", state.dump(), "application/json");
  ASSERT_TRUE(replaced);
  ASSERT_EQ(replaced->status, 200);
  // The answer to a state replacement holds no "secret" text.
  EXPECT_EQ(plyx::util::parseJson(replaced->body).dump().find("secret"), std::string::npos);

  auto issued = client->Post("/__control/tokens", R"({"user_id":"u-bob"})", "application/json");
  ASSERT_TRUE(issued);
  ASSERT_EQ(issued->status, 201);
  std::string bobToken = plyx::util::parseJson(issued->body)["token"];
  auto list = client->Get(kProjectsPath, {{"X-Auth-Token", bobToken}});
  ASSERT_TRUE(list);
  // With the first demo project removed, the new state leaves bob with one project.
  EXPECT_EQ(plyx::util::parseJson(list->body)["count"], 1);

  auto broken =
      client->Put("/__control/state", R"({"projects":[{"name":"no id"}]})", "application/json");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->status, 400);
  // A refused state leaves the previously replaced one in place, so the two projects remain.
  EXPECT_EQ(server.state().projects().size(), 2u);
}

}  // namespace
}  // namespace emulator
