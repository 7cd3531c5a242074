// What apps and workflows share below their commands: the reader's words laid over a read's
// messages, the id a name lookup means, and the list record whose field table comes in parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app_records.h"
#include "platform/call.h"
#include "platform/named_reference.h"
#include "platform/record.h"
#include "platform/request_body.h"

namespace plyx::platform {
namespace {

const CallMessages kRead{.sendFailed = {"send get app request failed "},
                         .buildFailed = {"get app request failed, error is "},
                         .badStatus = {"get app result failed, "},
                         .form = StatusForm::StatusCodeIsResp,
                         .undecodable = {"the call's own "}};

TEST(ReaderWords, WrapEveryFailureOfTheCallButLeaveAnUndecodableAnswerAlone) {
  struct Case {
    CallMessages call;
    ReadWording reader;
    std::string sendFailed;
    std::string buildFailed;
    std::string badStatus;
    std::string undecodable;
  };
  const Case cases[] = {
      {kRead,
       {{"failed to get the list. error information: ", " "}, {"unmarshal list failed "}},
       "failed to get the list. error information: send get app request failed CAUSE ",
       "failed to get the list. error information: get app request failed, error is CAUSE ",
       "failed to get the list. error information: get app result failed, CAUSE ",
       "unmarshal list failed CAUSE"},
      // No words of the reader's own: the call's, and the reader's for an undecodable answer.
      {kRead,
       {{}, {"unmarshal detail failed, "}},
       "send get app request failed CAUSE",
       "get app request failed, error is CAUSE",
       "get app result failed, CAUSE",
       "unmarshal detail failed, CAUSE"},
      // A call without words for an unbuilt request keeps using those of an unsent one.
      {{.sendFailed = {"import app failed, "}, .badStatus = {"failed to import app, "}},
       {{"outer "}, {}},
       "outer import app failed, CAUSE",
       "CAUSE",
       "outer failed to import app, CAUSE",
       "CAUSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sendFailed);
    const CallMessages messages = withReaderWords(c.call, c.reader);
    EXPECT_EQ(messages.sendFailed.around("CAUSE"), c.sendFailed);
    EXPECT_EQ(messages.buildFailed.around("CAUSE"), c.buildFailed);
    EXPECT_EQ(messages.badStatus.around("CAUSE"), c.badStatus);
    EXPECT_EQ(messages.undecodable.around("CAUSE"), c.undecodable);
    EXPECT_EQ(messages.form, c.call.form);
  }
}

TEST(NameLookup, MeansTheFirstItemFromTheReferencesSourceOrMadeInTheProjectItNames) {
  struct Item {
    std::string Id;
    std::string SourceProjectName;
  };
  const std::vector<Item> items{{"made-here", ""}, {"copied", "基因组"}, {"twin", "genomics"}};
  const auto named = [](const std::string& source) {
    return NamedReference{.byName = true, .name = "bwa", .version = "1", .sourceProject = source};
  };
  struct Case {
    std::int64_t count;
    std::string source;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {3, "基因组", "copied"},
      // Named after the project searched, an item made there comes first.
      {3, "genomics", "made-here"},
      {3, "elsewhere", std::nullopt},
      // A lookup that counted none means none, whatever the list holds.
      {0, "基因组", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchingId(c.count, items, named(c.source), "genomics"), c.id) << c.source;
  }
}

TEST(ToolLists, AnAppsEntryKeepsItsTimeoutBetweenTheSharedKeys) {
  AppListContent app;
  app.Id = "app-1";
  app.Timeout = "60";
  EXPECT_EQ(requestBody(encodeRecord(app)),
            R"({"id":"app-1","name":"","version":"","summary":"","description":"","labels":[],)"
            R"("timeout":"60","create_time":"","update_time":"","user_name":"",)"
            R"("source_resource_id":"","source_project_name":""})");
  AppInputParameter input;
  input.Name = "reads";
  input.Concurrent = "vars_iter";
  EXPECT_EQ(requestBody(encodeRecord(input)),
            R"({"name":"reads","pattern":"","type":"","required":false,"description":"",)"
            R"("enum":null,"values":null,"concurrent":"vars_iter"})");
}

}  // namespace
}  // namespace plyx::platform
