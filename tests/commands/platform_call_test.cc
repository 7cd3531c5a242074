// The one road to the platform: statuses judged per call, failure messages made from the
// call's wording, transport words by helper, decoding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "admin_fixture.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/label/label_records.h"
#include "runtime/context.h"

namespace plyx::test {
namespace {

using ::testing::StartsWith;

class PlatformCallTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    net::HttpClientOptions trusting;
    trusting.caFile = platform->caCertPath().string();
    client = std::make_unique<net::HttpClient>(trusting);
  }

  /// Sends `call` and gives the answer's body, or the failure message.
  std::string outcome(const platform::Call& call, const platform::CallMessages& messages) {
    std::istringstream in;
    std::ostringstream out, err;
    runtime::Context ctx{
        .settings = inProcess.settings, .http = *client, .in = in, .out = out, .err = err};
    try {
      return "answer: " + platform::send(ctx, call, messages).body;
    } catch (const platform::CallError& e) {
      return e.what();
    }
  }

  std::string labelsUrl() const { return platform::systemUrl(inProcess.settings, "/labels"); }

  std::unique_ptr<net::HttpClient> client;
};

TEST_F(PlatformCallTest, StatusesOfTheCallAloneSucceedAndOthersReadAsTheMessagesSay) {
  using platform::StatusForm;
  struct Case {
    int status;
    std::vector<int> success;
    StatusForm form;
    std::string expected;
  };
  const Case cases[] = {
      {200, {200}, StatusForm::ErrorCode, "answer: {\"a\":1}"},
      {207, {200, 207}, StatusForm::ErrorCode, "answer: {\"a\":1}"},
      {200, {201}, StatusForm::ErrorCode, "<error code is 200, response body is {\n\t\"a\": 1\n}>"},
      {500,
       {200},
       StatusForm::StatusCodeResponse,
       "<statusCode is 500, response is {\n\t\"a\": 1\n}>"},
      {404, {200}, StatusForm::StatusCodeResp, "<statusCode 404 resp: {\n\t\"a\": 1\n}>"},
      {409, {200, 201}, StatusForm::BodyOnly, "<{\n\t\"a\": 1\n}>"},
  };
  for (const auto& c : cases) {
    platform->resetFaults();
    platform->failRoute("GET", systemPath("/labels"), c.status, R"({"a":1})");
    EXPECT_EQ(outcome({.url = labelsUrl(), .success = c.success},
                      {.badStatus = {"<", ">"}, .form = c.form}),
              c.expected)
        << c.status;
  }
  // Sent once each, whatever the answer.
  EXPECT_EQ(requestsTo("GET", systemPath("/labels")).size(), std::size(cases));
}

TEST_F(PlatformCallTest, TransportFailuresCarryTheWordsOfTheirHelper) {
  platform->dropRoute("*", systemPath("/labels"));
  const platform::CallMessages messages{.sendFailed = {"send: ", "."}, .buildFailed = {"build: "}};
  EXPECT_THAT(outcome({.url = labelsUrl()}, messages), StartsWith("send: send request failed "));
  EXPECT_THAT(outcome({.url = labelsUrl(), .transport = platform::Transport::Get}, messages),
              StartsWith("send: get method, send request failed "));
  EXPECT_THAT(outcome({.method = "POST", .url = labelsUrl(), .body = "{}"}, messages),
              StartsWith("send: send request failed "));
  // A request that cannot even be built has words of its own, and nothing goes out for it.
  platform->clearRequests();
  EXPECT_THAT(outcome({.method = "BAD METHOD", .url = labelsUrl()}, messages),
              StartsWith("build: request failed, error is "));
  EXPECT_EQ(requestsTo("BAD METHOD", ".*").size(), 0u);
}

TEST_F(PlatformCallTest, FetchDecodesOrNamesTheDecodingFailure) {
  std::istringstream in;
  std::ostringstream out, err;
  runtime::Context ctx{
      .settings = inProcess.settings, .http = *client, .in = in, .out = out, .err = err};
  const platform::CallMessages messages{.undecodable = {"undecodable: "}};
  platform->failRoute("GET", systemPath("/labels"), 200,
                      R"({"count":1,"labels":[{"id":"l-1","name":"gpu"}]})", 1);
  const auto list =
      platform::fetch<platform::ListLabelResponse>(ctx, {.url = labelsUrl()}, messages);
  ASSERT_EQ(list.Labels.size(), 1u);
  EXPECT_EQ(list.Labels[0].Name, "gpu");

  platform->failRoute("GET", systemPath("/labels"), 200, R"({"count":"one"})", 1);
  try {
    platform::fetch<platform::ListLabelResponse>(ctx, {.url = labelsUrl()}, messages);
    FAIL() << "a text count was decoded";
  } catch (const platform::CallError& e) {
    EXPECT_THAT(e.what(), StartsWith("undecodable: [json.exception.type_error"));
  }
}

}  // namespace
}  // namespace plyx::test
