// create label / get label / delete label against the platform emulator: request bodies,
// the label table and how failures reach the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "admin_fixture.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Builds one stored label as the emulator seeds it. Every record is ACTIVE with fixed times, and
// the update time carries a ".250" fraction. The list test uses that fraction to show that the
// printed time drops it while the column width still counts it.
nlohmann::json label(const std::string& id, const std::string& name, const std::string& creator,
                     const std::string& description) {
  return {{"id", id},
          {"name", name},
          {"description", description},
          {"status", "ACTIVE"},
          {"creator", creator},
          {"create_time", "2024-03-05T06:07:08Z"},
          {"update_time", "2024-03-06T07:08:09.250Z"}};
}

// Fixture over AdminTest. labels is the path that create and get use, and batchDelete is the path
// that delete posts its id list to; systemPath builds both.
class LabelCommandsTest : public AdminTest {
 protected:
  const std::string labels = systemPath("/labels");
  const std::string batchDelete = systemPath("/labels/batch-delete");
};

// Covers three inputs: a short -d flag, no description at all, and --description given before the
// name. Without -d the body still carries "description":"" rather than omitting the key. Non-ASCII
// text and "&" go into the JSON body unescaped.
TEST_F(LabelCommandsTest, CreateSendsNameAndDescriptionAndPrintsTheCreatedLabel) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
    std::string name;
    std::string description;
  };
  const Case cases[] = {
      {{"create", "label", "gpu", "-d", "GPU nodes"},
       R"({"name":"gpu","description":"GPU nodes"})",
       "gpu",
       "GPU nodes"},
      {{"create", "label", "bare"}, R"({"name":"bare","description":""})", "bare", ""},
      {{"create", "label", "--description", "标签 & co", "大 型"},
       R"({"name":"大 型","description":"标签 & co"})",
       "大 型",
       "标签 & co"},
  };
  // Each case expects exactly one POST body, so the request log checked here holds only that
  // case's request.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The body keys stay in the order name, description, even though the printed label below comes
    // back with its keys sorted.
    EXPECT_THAT(bodiesTo("POST", labels), ElementsAre(c.body));
    // The created label comes back re-indented with tabs, then the success line.
    const std::regex printed(
        "\\{\n\t\"create_time\": \"[0-9-]+T[0-9:]+Z\",\n\t\"creator\": \"alice\",\n"
        "\t\"description\": \"" +
        c.description +
        "\",\n\t\"id\": \"label-[0-9]+\",\n"
        "\t\"name\": \"" +
        c.name +
        "\",\n\t\"status\": \"ACTIVE\",\n"
        "\t\"update_time\": \"[0-9-]+T[0-9:]+Z\"\n\\}\ncraete label " +
        c.name + " is successful\n");
    // The pattern matches the keys in alphabetical order. Times and the id are matched loosely
    // because the emulator assigns them, and creator is alice although no argument names it.
    // c.name and c.description are spliced into the pattern unescaped, so a case value holding
    // regex metacharacters would change the match; the present values hold none.
    EXPECT_TRUE(std::regex_match(result.out, printed)) << result.out;
  });
}

TEST_F(LabelCommandsTest, CreateFailuresNameTheLabelAndTheAnswer) {
  // Seeding gpu first makes the create below a duplicate. The platform's error body is printed
  // re-indented with tabs after the prefix, and nothing goes to stdout.
  seed("labels", nlohmann::json::array({label("label-1", "gpu", "alice", "")}));
  const auto duplicate = run({"create", "label", "gpu"});
  EXPECT_EQ(duplicate.status, 1);
  EXPECT_EQ(duplicate.out, "");
  EXPECT_EQ(duplicate.err,
            "Error: craete label gpu failed, because of:\n{\n\t\"error_code\": \"KS.0409\",\n"
            "\t\"error_msg\": \"label gpu already exists\"\n}\n");

  // From here on the emulator drops the POST connection. The transport error follows the prefix,
  // so only the start of the message is compared.
  platform->dropRoute("POST", labels);
  const auto dropped = run({"create", "label", "cpu"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: craete label cpufailed, because of: send request "
                                      "failed "));

  // With no name, argument counting fails before any request is built.
  const auto noName = run({"create", "label"});
  EXPECT_EQ(noName.status, 1);
  EXPECT_THAT(noName.err, StartsWith("Error: \"plyx create label\" requires exactly 1 argument."));
}

// The expected cells show the time texts rewritten with a space in place of the T, and with no
// zone or fraction. The widths still follow the longer platform texts, as the existing note says.
TEST_F(LabelCommandsTest, ListWidensColumnsByTheRawTextsAndShowsLocalTimes) {
  // "abc" is 3 bytes: 3 + 2 equals the Label start width 5, which therefore grows to 7.
  seed("labels", nlohmann::json::array({label("l-1", "abc", "alice", "GPU nodes"),
                                        label("label-long-id", "b", "bob", "")}));
  const auto result = runProgram({"get", "label"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Created and Updated are sized by the 20- and 24-byte platform texts, not the shown ones.
  EXPECT_EQ(result.out, tabLine({{"Id", 15},
                                 {"Label", 7},
                                 {"Creator", 9},
                                 {"Created", 24},
                                 {"Updated", 28},
                                 {"Description", 13}}) +
                            tabLine({{"l-1", 15},
                                     {"abc", 7},
                                     {"alice", 9},
                                     {"2024-03-05 06:07:08", 24},
                                     {"2024-03-06 07:08:09", 28},
                                     {"GPU nodes", 13}}) +
                            tabLine({{"label-long-id", 15},
                                     {"b", 7},
                                     {"bob", 9},
                                     {"2024-03-05 06:07:08", 24},
                                     {"2024-03-06 07:08:09", 28},
                                     {"", 13}}));
  // A successful table writes nothing to stderr.
  EXPECT_EQ(result.err, "");
}

// The cases show which part of the answer decides the outcome. With status 200, an empty or
// missing labels array gives the "no label" message whatever count says. Any other status prints
// the tab-indented body. A member of the wrong type fails decoding with the library's type_error
// text.
TEST_F(LabelCommandsTest, ListAnswersAndFailures) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    int wantStatus;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"empty list decides, not count", 200, R"({"count":3,"labels":[]})", 0,
       "there is no label currently\n", ""},
      {"no labels member", 200, R"({"count":0})", 0, "there is no label currently\n", ""},
      {"unexpected status", 500, R"({"error_msg":"boom"})", 1, "",
       "Error: get label failed statusCode 500 resp: {\n\t\"error_msg\": \"boom\"\n}\n"},
      {"wrong member type", 200, R"({"count":1,"labels":[{"id":7}]})", 1, "",
       "Error: unmarshal item response failed, [json.exception.type_error.302] type must be "
       "string, but is number\n"},
  };
  // The last argument of failRoute arms the fault for a single request. Each case therefore fails
  // only its own get, and the loop needs no reset between cases.
  for (const auto& c : cases) {
    platform->failRoute("GET", labels, c.status, c.body, 1);
    const auto result = run({"get", "label"});
    EXPECT_EQ(result.status, c.wantStatus) << c.name;
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
  // Once the connection is dropped, the message carries the transport error after "err is", so
  // only its start is compared.
  platform->dropRoute("GET", labels);
  const auto dropped = run({"get", "label"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: get label failed, err is send request failed "));
}

// -l and --list take a JSON array text. It is parsed and written out again, so the blanks in the
// second list vanish from the body. The two deletes record two bodies, in order.
TEST_F(LabelCommandsTest, DeleteSendsTheParsedIdsAndRemovesTheLabels) {
  seed("labels", nlohmann::json::array({label("label-1", "gpu", "alice", ""),
                                        label("label-2", "cpu", "alice", ""),
                                        label("label-3", "io", "bob", "")}));
  const auto one = run({"delete", "label", "-l", R"(["label-2"])"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "delete label is successful\n");
  const auto two = run({"delete", "label", "--list", R"([ "label-1" , "label-3" ])"});
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_THAT(bodiesTo("POST", batchDelete),
              ElementsAre(R"({"ids":["label-2"]})", R"({"ids":["label-1","label-3"]})"));
  // All three seeded labels are gone, so listing falls back to the empty message.
  EXPECT_EQ(run({"get", "label"}).out, "there is no label currently\n");
}

// Every case fails while parsing the list locally, and no POST goes out. Without -l, the empty
// text fails at column 1 as unexpected end of input. A bare id is not JSON. An array of numbers
// fails element conversion, and an object fails the array check.
TEST_F(LabelCommandsTest, DeleteRefusesAMalformedListWithoutSendingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"delete", "label"},
       "Error: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
       "while parsing value - unexpected end of input; expected '[', '{', or a literal\n"},
      {{"delete", "label", "-l", "label-1"},
       "Error: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
       "while parsing value - invalid literal; last read: 'l'\n"},
      {{"delete", "label", "-l", "[1]"},
       "Error: [json.exception.type_error.302] type must be string, but is number\n"},
      {{"delete", "label", "-l", R"({"ids":["a"]})"},
       "Error: [json.exception.type_error.302] type must be array, but is object\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(requestsTo("POST", batchDelete), IsEmpty());
  });
}

// One unknown id makes the platform refuse the whole batch with 404. The error body is printed
// tab-indented.
TEST_F(LabelCommandsTest, DeleteOfAnUnknownLabelShowsThePlatformAnswer) {
  seed("labels", nlohmann::json::array({label("label-1", "gpu", "alice", "")}));
  const auto result = run({"delete", "label", "-l", R"(["label-1","nope"])"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: delete label failed, because of:\n{\n\t\"error_code\": \"KS.0404\",\n"
            "\t\"error_msg\": \"label nope does not exist\"\n}\n");
  // All or nothing: the known label is still there.
  EXPECT_THAT(run({"get", "label"}).out, ::testing::HasSubstr("gpu"));

  // With the batch path dropped, the message starts with "because of:" followed by the transport
  // error.
  platform->dropRoute("POST", batchDelete);
  const auto dropped = run({"delete", "label", "-l", R"(["label-1"])"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err,
              StartsWith("Error: delete label failed, because of: send request failed "));
}

}  // namespace
}  // namespace plyx::test
