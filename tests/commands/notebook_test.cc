// Notebooks against the platform emulator: the creation request in key order and its local
// checks, the list and detail, the address with its token, edit, start, stop and delete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class NotebookCommandsTest : public PlatformTest {
 protected:
  // Configures the access key and makes genomics current. Every command below therefore targets
  // project p-1 without -p.
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
  }

  /// Notebooks of the state, as the emulator keeps them.
  void seedNotebooks(nlohmann::json notebooks) {
    auto document = platform->state().seed();
    document["notebooks"] = std::move(notebooks);
    platform->state().reset(document);
    platform->clearRequests();
  }

  // All notebook requests go under this collection path of p-1, including the per-id and action
  // paths.
  const std::string notebooksPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/notebooks";
};

// Every body follows the same key order: description if given, storages, flavor, image, name.
// Without -f the flavor is cpu 1, gpu 0, memory 2, cpu_type X86, gpu_type "". -f splits as
// cpu:gpu:memory:cpu_type:gpu_type, and numbers are written back in short form: "2." gives 2 and
// "0.10" gives 0.1. A trailing ";" in -s adds an empty path.
TEST_F(NotebookCommandsTest, CreatePostsTheRequestInKeyOrder) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // PY3 becomes a SYSTEM image with that profile. A "project/name:tag" text becomes a CUSTOMER
  // image split into its three parts.
  const std::string py3 = R"("image":{"image_type":"SYSTEM","image_info":{"profile":"PY3"}})";
  const Case cases[] = {
      {{"create", "notebook", "nb", "-i", "PY3", "-s", "data"},
       R"({"storages":[{"path":"data"}],"flavor":{"cpu":1,"gpu":0,"memory":2,"gpu_type":"",)"
       R"("cpu_type":"X86"},)" +
           py3 + R"(,"name":"nb"})"},
      {{"create", "notebook", "nb", "-d", "mine", "-i", "基因组/bwa:1.0", "-f",
        "0.5:1:2.25:ARM:Zel5", "-s", "genomics:/in;基因组:/ref;"},
       R"({"description":"mine","storages":[{"path":"genomics:/in"},{"path":"基因组:/ref"},)"
       R"({"path":""}],"flavor":{"cpu":0.5,"gpu":1,"memory":2.25,"gpu_type":"Zel5",)"
       R"("cpu_type":"ARM"},"image":{"image_type":"CUSTOMER","image_info":{)"
       R"("source_project_name":"基因组","image_name":"bwa","image_tag":"1.0"}},"name":"nb"})"},
      {{"create", "notebook", "nb", "-i", "PY3", "-s", "a:x;b:y;c:z;d:w;e:v", "-f",
        "2.:0.10:16:X86:GPU"},
       R"({"storages":[{"path":"a:x"},{"path":"b:y"},{"path":"c:z"},{"path":"d:w"},)"
       R"({"path":"e:v"}],"flavor":{"cpu":2,"gpu":0.1,"memory":16,"gpu_type":"GPU",)"
       R"("cpu_type":"X86"},)" +
           py3 + R"(,"name":"nb"})"},
  };
  // The emulator numbers notebooks nb-1, nb-2, ... across the cases, so the counter must rise once
  // per case in order.
  int created = 0;
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "create notebook successfully! notebook id is nb-" +
                              std::to_string(++created) + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(bodiesTo("POST", notebooksPath), ElementsAre(c.body));
  });
}

// Every case fails locally, and the single check after the loop proves that no request was sent
// for any of them.
TEST_F(NotebookCommandsTest, CreateChecksItsFlagsBeforeAnyRequest) {
  const std::string flavorFormat =
      "the flavor format error, the standard format is cpu:gpu:memory[:cpu_type:gpu_type] and "
      "the cpu, gpu, memory can only be numeric type, cpu type can only X86 and ARM, gpu type "
      "can only GPU and Zel5";
  const std::string imageFormat =
      "the image format error, the standard format is PY3 or image in current "
      "project(SourceProjectName/ImageName:TagName)";
  struct Case {
    std::vector<std::string> flags;
    std::string err;
  };
  // Six colon entries exceed the limit of five. A colon-less entry such as x may not share the
  // list with another entry. The image must be exactly PY3 or project/name:tag. The flavor needs
  // three or five fields, and the cpu and gpu types must be compatible.
  const Case cases[] = {
      {{"-i", "PY3", "-s", "a:1;b:2;c:3;d:4;e:5;f:6"},
       "The current bucket reference count is 6, but the maximum bucket reference count is 5 "},
      {{"-i", "PY3", "-s", "x;genomics:y"},
       "Only one item can be referenced in this project directory. "},
      {{"-i", "py3", "-s", "x"}, imageFormat},
      {{"-i", "bwa:1.0", "-s", "x"}, imageFormat},
      {{"-i", "PY3", "-s", "x", "-f", "1:0:2:Zel5"}, flavorFormat},
      {{"-i", "PY3", "-s", "x", "-f", "1:0:2:X86:Zel5"},
       "GPU Zel5 is not compatible with CPU X86."},
      {{"-i", "PY3", "-s", "x", "-f", "1:0"}, flavorFormat},
      {{"-i", "PY3", "-s", "x", "-f", "1..2:0:2"}, "invalid number \"1..2\" in the flavor"},
      // Storages are checked before the image, the image before the flavour.
      {{"-i", "py3", "-s", "x;y", "-f", "bad"},
       "Only one item can be referenced in this project directory. "},
      {{"-i", "py3", "-s", "x", "-f", "bad"}, imageFormat},
      {{"-s", "x"}, "required flag(s) \"image\" not set"},
      {{}, "required flag(s) \"image\", \"storage-path\" not set"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"create", "notebook", "nb"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
  }
  EXPECT_THAT(platform->requests(), IsEmpty());
}

// A stored notebook in the emulator's shape. An update_time that is not a time is shown as "--".
// The token holds "/", "+", "&" and "=", so the URL must percent-encode it.
nlohmann::json storedNotebook(const std::string& id, const std::string& name,
                              const std::string& url) {
  return {{"id", id},
          {"project_id", "p-1"},
          {"name", name},
          {"status", "RUNNING"},
          {"url", url},
          {"image", {{"image_type", "CUSTOMER"}, {"image_info", {{"image_name", "jupyter-lab"}}}}},
          {"create_time", "2024-03-01T08:00:00Z"},
          {"update_time", "not a time"},
          {"emulator_token", "t/k+n&=1"}};
}

TEST_F(NotebookCommandsTest, GetListsShowsAndOpens) {
  // Two equal candidates widen the status column twice.
  const auto line = [](const std::vector<std::string>& cells) {
    // Expected column widths in cell order. Every cell is no longer than its width, so the padding
    // subtraction never wraps.
    const std::size_t widths[] = {10, 7, 11, 15, 22, 22};
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      text += cells[i] + std::string(widths[i] - cells[i].size(), ' ') + "\t";
    }
    return text + "\n";
  };
  seedNotebooks({storedNotebook("nb-1", "analysis", "https://nb.example.com/nb-1/lab"),
                 storedNotebook("nb-22", "q", "https://nb.example.com/lab?user=a#top")});
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"get", "notebook"},
       line({"Name", "ID", "Status", "Container Image", "Created", "Updated"}) +
           line({"analysis", "nb-1", "RUNNING", "jupyter-lab", "2024-03-01 08:00:00", "--"}) +
           line({"q", "nb-22", "RUNNING", "jupyter-lab", "2024-03-01 08:00:00", "--"})},
      // The flag is ignored without an id.
      {{"get", "notebook", "--url"}, ""},
      {{"get", "notebook", "nb-1", "-u"},
       "https://nb.example.com/nb-1/lab?token=t%2Fk%2Bn%26%3D1\n"},
      {{"get", "notebook", "nb-22", "-u"},
       "https://nb.example.com/lab?user=a&token=t%2Fk%2Bn%26%3D1#top\n"},
  };
  runCases(cases, [](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (!c.out.empty()) {
      EXPECT_EQ(result.out, c.out);
    }
  });
  EXPECT_EQ(run({"get", "notebook", "--url"}).out, run({"get", "notebook"}).out);

  // The detail view prints the platform JSON with two blanks per level, not the tab indentation
  // used for error bodies.
  const auto detail = run({"get", "notebook", "nb-1"});
  EXPECT_EQ(detail.status, 0);
  // As the platform sent it (the emulator sorts its keys), two blanks per level.
  EXPECT_THAT(detail.out, StartsWith("{\n  \"create_time\": \"2024-03-01T08:00:00Z\",\n  \"id\": "
                                     "\"nb-1\",\n  \"image\": {\n    \"image_info\": {\n"));

  // An empty notebook array gives the "no notebook" message and still ends with status 0.
  seedNotebooks(nlohmann::json::array());
  const auto none = run({"get", "notebook"});
  EXPECT_EQ(none.out, "there is no notebook currently!\n");
  EXPECT_EQ(none.status, 0);
}

// Each command sends exactly one request under the collection. update is a PUT with the
// description only, stop and start are POSTs to /action, and "del" works as an alias of delete.
TEST_F(NotebookCommandsTest, EditStartStopDeleteSendOneCallEach) {
  seedNotebooks({storedNotebook("nb-1", "analysis", "https://nb.example.com/nb-1/lab")});
  struct Case {
    std::vector<std::string> args;
    std::string method;
    std::string path;
    std::string body;
    std::string out;
  };
  const Case cases[] = {
      {{"update", "notebook", "nb-1", "-d", "new words"},
       "PUT",
       "/nb-1",
       R"({"description":"new words"})",
       "update the description of notebook nb-1 successfully!\n"},
      {{"stop", "notebook", "nb-1"},
       "POST",
       "/nb-1/action",
       R"({"action":"stop"})",
       "stop notebook nb-1 successfully!\n"},
      {{"start", "notebook", "nb-1", "--project", "genomics"},
       "POST",
       "/nb-1/action",
       R"({"action":"start"})",
       "start notebook nb-1 successfully!\n"},
      {{"del", "notebook", "nb-1"}, "DELETE", "/nb-1", "", "delete notebook nb-1 successfully!\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto sent = requestsTo(c.method, notebooksPath + ".*");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, notebooksPath + c.path);
    EXPECT_EQ(sent[0].body, c.body);
  });
  // The earlier delete removed nb-1, so a second delete gets the platform's 404, printed
  // tab-indented.
  const auto gone = run({"delete", "notebook", "nb-1"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err,
            "Error: delete notebook failed, statusCode is 404, response is {\n\t\"error_code\": "
            "\"KS.0404\",\n\t\"error_msg\": \"notebook nb-1 does not exist\"\n}\n");
}

// Each fault is armed for a single request. A 202 start counts as failure, and the URL view fails
// when the /token GET fails. A list body that is not an object fails decoding, and a detail body
// that is not JSON fails the command. stop rejects --project although start accepts it.
TEST_F(NotebookCommandsTest, FailuresNameTheCallAndOnly200Counts) {
  seedNotebooks({storedNotebook("nb-1", "analysis", "https://nb.example.com/nb-1/lab")});
  platform->failRoute("POST", notebooksPath + "/nb-1/action", 202, "{}", 1);
  EXPECT_EQ(run({"start", "notebook", "nb-1"}).err,
            "Error: start notebook failed, statusCode is 202, response is {}\n");
  platform->failRoute("GET", notebooksPath + "/nb-1/token", 403, "", 1);
  EXPECT_EQ(run({"get", "notebook", "nb-1", "-u"}).err,
            "Error: get notebook url failed, statusCode is 403, response is \n");
  platform->failRoute("GET", notebooksPath, 200, "[1]", 1);
  EXPECT_THAT(run({"get", "notebook"}).err,
              StartsWith("Error: list notebook failed, unmarshal resp body failed, "));
  platform->failRoute("GET", notebooksPath + "/nb-1", 200, "not json", 1);
  const auto broken = run({"get", "notebook", "nb-1"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(run({"stop", "notebook", "nb-1", "--project", "genomics"}).err,
            "Error: unknown flag: --project\n");
  // The final 1 drops just the create POST, so the dropped message reports the transport error.
  platform->dropRoute("POST", notebooksPath, 1);
  const auto dropped = runProgram({"create", "notebook", "nb", "-i", "PY3", "-s", "x"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err,
              StartsWith("Error: create notebook failed, err is send request failed "));
}

}  // namespace
}  // namespace plyx::test
