// Transient trouble between plyx and the platform: which answers make a request go out again
// (reads and the token request, after 429, 502, 503, 504 or no answer), which never do (the
// platform's verdict, every change), and the bounds (PLYX_MAX_ATTEMPTS, Retry-After). In-process
// runs record their pauses instead of waiting; the program runs pause for real, briefly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "emulator/fault_injector.h"
#include "platform_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;
using ::testing::StartsWith;

const std::string kProjectList = ".*/kestrune-projects";
const std::string kLabels = ".*/labels";

emulator::Fault answerWith(const std::string& method, const std::string& path, int status,
                           int times,
                           std::vector<std::pair<std::string, std::string>> headers = {}) {
  emulator::Fault fault;
  fault.method = method;
  fault.pathPattern = path;
  fault.status = status;
  fault.body = R"({"error_code":"KS.0503","error_msg":"busy"})";
  fault.times = times;
  fault.headers = std::move(headers);
  return fault;
}

class TransientFailureTest : public PlatformTest {
 protected:
  void SetUp() override { configureAccessKey(); }
};

// The message of a failed project list that the platform answered with `status`.
std::string listFailed(int status) {
  return "Error: failed to get project list, error code is " + std::to_string(status) +
         ", response body is {\n"
         "\t\"error_code\": \"KS.0503\",\n"
         "\t\"error_msg\": \"busy\"\n"
         "} \n";
}

// The pauses are the in-process run's record (each backoff drawn at its bound), not waited.
TEST_F(TransientFailureTest, ReadsAreSentAgainOnlyAfterTransientTrouble) {
  using Pauses = std::vector<std::chrono::milliseconds>;
  using Fault = std::function<void(emulator::Emulator&)>;
  using namespace std::chrono_literals;
  // The project list answered `status` `times` times (0: always), with a Retry-After if given.
  const auto listAnswers = [](int status, int times, std::string retryAfter = "") -> Fault {
    return [=](emulator::Emulator& p) {
      std::vector<std::pair<std::string, std::string>> headers;
      if (!retryAfter.empty()) headers.emplace_back("Retry-After", retryAfter);
      p.addFault(answerWith("GET", kProjectList, status, times, headers));
    };
  };
  const auto dropsOnce = [](std::string method, std::string path) -> Fault {
    return [=](emulator::Emulator& p) { p.dropRoute(method, path, 1); };
  };
  const auto both = [](Fault first, Fault second) -> Fault {
    return [=](emulator::Emulator& p) {
      first(p);
      second(p);
    };
  };
  const struct {
    const char* name;
    Fault fault;
    int status;
    std::size_t reads;
    Pauses pauses;
    std::string err;
  } cases[] = {
      {"503 once", listAnswers(503, 1), 0, 2, {500ms}, ""},
      {"502 then 504", both(listAnswers(502, 1), listAnswers(504, 1)), 0, 3, {500ms, 1000ms}, ""},
      {"429 with Retry-After 0", listAnswers(429, 1, "0"), 0, 2, {0ms}, ""},
      {"Retry-After 7 is waited", listAnswers(503, 1, "7"), 0, 2, {7s}, ""},
      {"Retry-After 20, the longest, is waited", listAnswers(503, 1, "20"), 0, 2, {20s}, ""},
      // On the connection the token request left open: the transfer library sends a read
      // dropped there again at once, on a new one.
      {"closed without an answer", dropsOnce("GET", kProjectList), 0, 2, {}, ""},
      {"a token request dropped", dropsOnce("POST", "/v3/auth/tokens"), 0, 1, {500ms}, ""},
      {"lasting 503", listAnswers(503, 0), 1, 3, {500ms, 1000ms}, listFailed(503)},
      {"a Retry-After of 21 s ends at once", listAnswers(503, 0, "21"), 1, 1, {}, listFailed(503)},
      {"an hour's Retry-After too", listAnswers(503, 0, "3600"), 1, 1, {}, listFailed(503)},
      {"500 is the platform's verdict", listAnswers(500, 1), 1, 1, {}, listFailed(500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform->resetFaults();
    platform->clearRequests();
    c.fault(*platform);
    const auto started = std::chrono::steady_clock::now();
    const auto result = run({"get", "project"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(requestsTo("GET", kProjectList), SizeIs(c.reads));
    EXPECT_EQ(inProcess.pauses(), c.pauses);
    if (c.status == 0) {
      EXPECT_THAT(result.out, HasSubstr("genomics"));
    } else {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(TransientFailureTest, ChangesAreSentExactlyOnce) {
  const struct {
    const char* name;
    std::function<void(emulator::Emulator&)> fault;
  } cases[] = {
      {"503", [](auto& p) { p.addFault(answerWith("POST", kLabels, 503, 1)); }},
      {"429 with Retry-After 0",
       [](auto& p) {
         p.addFault(answerWith("POST", kLabels, 429, 1, {{"Retry-After", "0"}}));
       }},
      {"closed without an answer", [](auto& p) { p.dropRoute("POST", kLabels, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform->resetFaults();
    platform->clearRequests();
    c.fault(*platform);
    const auto result = run({"create", "label", "gpu"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith("Error: "));
    EXPECT_THAT(requestsTo("POST", kLabels), SizeIs(1));
  }
}

// One change through every kind of trouble, with --jq: it reaches the platform once, or
// twice when a cached token was refused (401) and renewed, never more; a failure prints
// nothing on standard output. A change that was made while its --jq failed says so, with
// the answer and a status no failed change has. The program runs, since only a cached
// token is renewed.
TEST_F(TransientFailureTest, AChangeThroughTroubleArrivesOnceOrOnceMoreAfterARenewal) {
  const std::string busy =
      "Error: craete label gpu failed, because of:\n"
      "{\n\t\"error_code\": \"KS.0503\",\n\t\"error_msg\": \"busy\"\n}\n";
  const std::string refused =
      "Error: craete label gpu failed, because of:\n"
      "{\n\t\"error_code\": \"KS.0401\",\n\t\"error_msg\": \"expired\"\n}\n";
  const std::string dropped =
      "Error: craete label gpufailed, because of: send request failed POST " + platform->address() +
      "/v1/test-platform/system/labels: Empty reply from server\n";
  const auto refuse = [](int times) {
    emulator::Fault fault = answerWith("POST", kLabels, 401, times);
    fault.body = R"({"error_code":"KS.0401","error_msg":"expired"})";
    return fault;
  };
  const struct {
    const char* name;
    std::function<void(emulator::Emulator&)> fault;
    std::string jq;
    int status;
    std::size_t arrivals;
    std::size_t renewals;
    std::string err;
  } cases[] = {
      {"503", [](auto& p) { p.addFault(answerWith("POST", kLabels, 503, 1)); }, ".name", 1, 1, 0,
       busy},
      {"dropped", [](auto& p) { p.dropRoute("POST", kLabels, 1); }, ".name", 1, 1, 0, dropped},
      {"401, renewed, 503",
       [&](auto& p) {
         p.addFault(refuse(1));
         p.addFault(answerWith("POST", kLabels, 503, 1));
       },
       ".name", 1, 2, 1, busy},
      {"401, renewed, dropped",
       [&](auto& p) {
         p.addFault(refuse(1));
         p.dropRoute("POST", kLabels, 1);
       },
       ".name", 1, 2, 1, dropped},
      {"401, renewed, 401", [&](auto& p) { p.addFault(refuse(2)); }, ".name", 1, 2, 1, refused},
      {"made, --jq failed on the answer", [](auto&) {}, ".[0]", 3, 1, 0,
       "\nError: the change was made, but --jq failed on its answer: jq: error: Cannot index "
       "object "
       "with number\n"},
  };
  ASSERT_EQ(runProgram({"get", "label"}).status, 0);  // a token to renew
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform->resetFaults();
    platform->clearRequests();
    c.fault(*platform);
    const auto result = runProgram({"create", "label", "gpu", "--jq", c.jq});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(requestsTo("POST", kLabels), SizeIs(c.arrivals));
    EXPECT_THAT(requestsTo("POST", "/v3/auth/tokens"), SizeIs(c.renewals));
    if (c.status != 3) {
      EXPECT_EQ(result.err, c.err);
      continue;
    }
    // The answer, as JSON, comes before the message.
    const auto answerEnd = result.err.find("\nError: ");
    ASSERT_NE(answerEnd, std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(answerEnd), c.err);
    const auto answer = plyx::util::parseJson(result.err.substr(0, answerEnd));
    EXPECT_EQ(answer["name"], "gpu");
    EXPECT_EQ(run({"get", "label", "--jq", ".labels[] | select(.name == \"gpu\") | .id"}).out,
              answer["id"].get<std::string>() + "\n");
  }
}

// The program itself: the attempts of PLYX_MAX_ATTEMPTS, real pauses that stay short, and
// every attempt and pause in the --debug trace.
TEST_F(TransientFailureTest, TheProgramRetriesWithinItsBounds) {
  platform->addFault(answerWith("GET", kProjectList, 503, 0));
  const auto started = std::chrono::steady_clock::now();
  const auto lasting = runProgram({"get", "project", "--debug"});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(lasting.status, 1);
  EXPECT_THAT(requestsTo("GET", kProjectList), SizeIs(3));
  EXPECT_THAT(lasting.err, HasSubstr("debug: 503, attempt 2 of 3 in "));
  EXPECT_THAT(lasting.err, HasSubstr("debug: 503, attempt 3 of 3 in "));
  EXPECT_THAT(lasting.err, HasSubstr("Error: failed to get project list, error code is 503"));

  platform->resetFaults();
  platform->addFault(answerWith("GET", kProjectList, 503, 1));
  platform->clearRequests();
  const auto once = runProgram({"get", "project"}, {.env = {{"PLYX_MAX_ATTEMPTS", "1"}}});
  EXPECT_EQ(once.status, 1);
  EXPECT_THAT(requestsTo("GET", kProjectList), SizeIs(1));

  platform->addFault(answerWith("GET", kProjectList, 503, 1));
  platform->clearRequests();
  const auto recovered = runProgram({"get", "project"});
  EXPECT_EQ(recovered.status, 0) << recovered.err;
  EXPECT_THAT(requestsTo("GET", kProjectList), SizeIs(2));
}

}  // namespace
}  // namespace plyx::test
