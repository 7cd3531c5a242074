// The image catalogue commands against the platform emulator, and the checks of push, pull
// and tag that come before the engine is used (the engine itself: tests/engine).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docker/image_operations.h"
#include "platform_fixture.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The registry password inside the platform's login command; tests check it never reaches the
// output.
constexpr const char* kLoginPassword = "Reg-Secret-9";

// tags defaults to an empty array, giving an image with no tags, whose tag listing prints a header
// alone.
nlohmann::json image(const std::string& id, const std::string& projectId, const std::string& name,
                     const std::string& source, const std::string& type, const std::string& chip,
                     nlohmann::json tags = nlohmann::json::array()) {
  return {{"id", id},
          {"project_id", projectId},
          {"name", name},
          {"type", type},
          {"chip_type", chip},
          {"source_project_name", source},
          {"create_time", "2024-05-06T07:08:09Z"},
          {"update_time", "2024-05-07T07:08:09Z"},
          {"tags", std::move(tags)}};
}

// size is in bytes: 1536 is shown as 1.50KB (1536/1024), 0 as 0.00B and 1048576 as 1.00MB.
nlohmann::json tag(const std::string& name, std::int64_t size) {
  return {{"tag", name},
          {"size", size},
          {"create_time", "2024-05-06T07:08:09Z"},
          {"update_time", "2024-05-06T08:08:09Z"}};
}

// Seeds a catalogue across several projects and replaces the container engine with recorders.
// Tests that must not touch the engine see any call in engineCalls, and the call fails.
class ImageCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    auto state = platform->state().seed();
    // Copies the first seeded project under a new id and name, with its own namespace, and gives
    // the seeded user the single given role in it.
    auto member = [&](const std::string& id, const std::string& name, const std::string& role) {
      auto project = state["projects"][0];
      project["id"] = id;
      project["name"] = name;
      project["kovi_namespace"] = "ns-" + name;
      project["roles"] = {
          {{"role_type", role}, {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}}};
      state["projects"].push_back(project);
    };
    // uploads gives the Uploader role, which push refuses; readers gives the Viewer role, and that
    // project holds no images.
    member("p-6", "uploads", "Uploader");
    member("p-7", "readers", "Viewer");
    // Five images belong to p-1, so the project's total is 5. img-1 and img-5 share the name bwa
    // and differ by source project. The rest sit in other projects for import and pull.
    state["images"] = {
        image("img-1", "p-1", "bwa", "genomics", "APP", "X86", {tag("v1", 1536), tag("v2", 0)}),
        image("img-2", "p-1", "jupyter", "[Velmora]", "NOTEBOOK", ""),
        image("img-3", "p-1", "tool-with-a-long-name", "old-data", "OTHER", "ARM"),
        image("img-4", "p-1", "misc", "genomics", "other", ""),
        image("img-5", "p-1", "bwa", "[Velmora]", "APP", "", {tag("latest", 1048576)}),
        image("img-6", "p-2", "samtools", "基因组", "APP", "X86", {tag("1.0", 10)}),
        image("img-7", "p-3", "old", "old-data", "APP", "X86", {tag("1.0", 10)}),
        image("img-8", "p-6", "up", "uploads", "APP", "", {tag("1", 1)}),
    };
    // A login command with a registry host at the end; the push and pull references are built on
    // that host.
    state["docker_login_cmd"] =
        std::string("docker login -u robot -p ") + kLoginPassword + " registry.invalid:5000";
    platform->state().reset(state);
    platform->clearRequests();
    // Nothing here may reach an engine: any use is recorded and fails.
    auto& engine = docker::imageOperations();
    engine.ImageTag = [this](const std::string& a, const std::string& b) {
      engineCalls.push_back("tag " + a + " " + b);
      throw docker::EngineError("no engine in these tests");
    };
    engine.ImagePush = [this](const std::string& a, const std::string&, const docker::StreamSink&) {
      engineCalls.push_back("push " + a);
      throw docker::EngineError("no engine in these tests");
    };
    engine.ImagePull = [this](const std::string& a, const std::string&, const docker::StreamSink&) {
      engineCalls.push_back("pull " + a);
      throw docker::EngineError("no engine in these tests");
    };
    engine.ImageRemove = [this](const std::string& a) {
      engineCalls.push_back("remove " + a);
      throw docker::EngineError("no engine in these tests");
    };
  }
  // Restores the real engine bindings so these replacements do not carry into other tests.
  void TearDown() override { docker::bindDefaultImageOperations(); }

  // The image catalogue route of p-1, the current project; request checks match against it.
  const std::string imagesPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/images";
  std::vector<std::string> engineCalls;
};

TEST_F(ImageCommandsTest, ImagesListsTheCatalogueWithItsShownForms) {
  const auto result = run({"docker", "images"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Created and updated columns, each padded to 24 characters, shared by every row.
  const std::string created = "2024-05-06 07:08:09     2024-05-07 07:08:09     \n";
  // Two "[Asset Market]" sources widen the column twice: 14, 16, then 18 on the tie.
  EXPECT_EQ(result.out,
            "Name                     Source Project      Type        Chip Type  Created          "
            "       Updated                 \n"
            "bwa                      genomics            APP         X86        " +
                created + "jupyter                  [Asset Market]      NOTEBOOK    --         " +
                created + "tool-with-a-long-name    old-data            other       ARM        " +
                created + "misc                     genomics            OTHER       --         " +
                created + "bwa                      [Asset Market]      APP         --         " +
                created +
                "\n"
                "Total images of project genomics is: 5\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(ImageCommandsTest, ImagesFiltersByTypeAndCountsEmptyListsTheSameWay) {
  struct Case {
    std::vector<std::string> args;
    std::string query, lastLine;
  };
  // The query lists name before type. The readers project has no images and no filter, so its
  // query is empty; an empty result still says "with the specific type".
  const Case cases[] = {
      {{"docker", "images", "--type", "OTHER"},
       "type=OTHER",
       "Total images with type OTHER in the project genomics is: 1\n"},
      {{"docker", "images", "-t", "APP", "--name", "nothing"},
       "name=nothing&type=APP",
       "Total images with the specific type in the project genomics is: 0\n"},
      {{"docker", "images", "--project", "readers"},
       "",
       "Total images with the specific type in the project readers is: 0\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, testing::EndsWith(c.lastLine));
    // Each run sends exactly one list request, carrying the filters as its query.
    const auto lists = requestsTo("GET", ".*/images");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].query, c.query);
  });
}

TEST_F(ImageCommandsTest, ImagesWithANameListsTheTagsOfEveryMatchingImage) {
  const auto result = run({"docker", "images", "-n", "bwa"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Name     Version   Size        Created                 Updated                 \n"
            "bwa      v1        1.50KB      2024-05-06 07:08:09     2024-05-06 08:08:09     \n"
            "bwa      v2        0.00B       2024-05-06 07:08:09     2024-05-06 08:08:09     \n"
            "bwa      latest    1.00MB      2024-05-06 07:08:09     2024-05-06 08:08:09     \n");
  // Both images named bwa, img-1 and img-5, have their tag lists read; the pattern img-[15]
  // matches just those two.
  EXPECT_EQ(requestsTo("GET", imagesPath + "/img-[15]/tags").size(), 2u);
  // An image without tags gives the header alone.
  EXPECT_EQ(run({"docker", "images", "-n", "jupyter"}).out,
            "Name  Version  Size  Created                 Updated                 \n");

  // "count" decides: a list that counts no image reads no tag list, whatever it holds.
  platform->failRoute("GET", imagesPath, 200,
                      R"({"count":0,"images":[{"id":"img-1","name":"bwa"}]})", 1);
  platform->clearRequests();
  const auto counted = run({"docker", "images", "-n", "bwa"});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_EQ(counted.out, "Total images with the specific type in the project genomics is: 0\n");
  EXPECT_THAT(requestsTo("GET", imagesPath + "/.*/tags"), IsEmpty());
}

TEST_F(ImageCommandsTest, ImagesRefusesArgumentsAndUnknownTypes) {
  auto result = run({"docker", "images", "extra"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err,
              StartsWith("Error: the docker iamges command does not need any argument\nUsage:\n"
                         "  plyx docker images [flags]\n"));
  // Types are case-sensitive: lowercase other is refused, and no list request is sent.
  result = run({"docker", "images", "--type", "other"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: the image type only support APP, NOTEBOOK or OTHER \n");
  EXPECT_THAT(requestsTo("GET", ".*/images"), IsEmpty());
}

TEST_F(ImageCommandsTest, CatalogueFailuresCarryThePlatformsAnswer) {
  struct Case {
    std::string pattern;
    int status;
    std::string body;
    std::vector<std::string> args;
    std::string err;
  };
  // A failing answer's body is shown re-indented with tabs. A body that is not JSON, or a count
  // given as a string, surfaces the parser's error text. An empty 404 body leaves nothing after
  // "body is ".
  const Case cases[] = {
      {imagesPath,
       500,
       R"({"error_msg":"boom"})",
       {"docker", "images"},
       "failed to list images, error code is 500, response body is {\n\t\"error_msg\": "
       "\"boom\"\n}"},
      {imagesPath,
       200,
       "not json",
       {"docker", "images"},
       "failed to Indent, invalid character 'o' in literal null "},
      {imagesPath,
       200,
       R"({"count":"many"})",
       {"docker", "images"},
       "failed to list images, [json.exception.type_error.302] type must be number, but is "
       "string "},
      {imagesPath + "/img-1/tags",
       404,
       "",
       {"docker", "images", "-n", "bwa"},
       "failed to list tags, error code is 404, response body is "},
      {imagesPath + "/img-1",
       400,
       "{}",
       {"docker", "update", "bwa"},
       "failed to update the image, error code is 400, response body is {}"},
      {imagesPath + "/import",
       409,
       "{}",
       {"docker", "import", "基因组/samtools:1.0"},
       "failed to import the image tag, error code is 409, response body is {}"},
      {imagesPath + "/img-1/tags/v1",
       500,
       "{}",
       {"docker", "rmi", "bwa:v1"},
       "failed to delete image tag, error code is 500, response body is {}"},
  };
  // The first callback makes the case's route fail before its run; the second checks the result.
  runCases(
      cases, [&](const Case& c) { platform->failRoute("*", c.pattern, c.status, c.body, 1); },
      [](const Case& c, const RunResult& result) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // Every failure prints nothing on standard output, and one "Error: " line on standard
        // error.
        EXPECT_EQ(result.err, "Error: " + c.err + "\n");
      });
}

TEST_F(ImageCommandsTest, ImportCopiesATagOfAnActiveProjectsImage) {
  auto result = run({"docker", "import", "基因组/samtools:1.0"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "import the image tag successfully!\n");
  const auto imports = requestsTo("POST", imagesPath + "/import");
  ASSERT_EQ(imports.size(), 1u);
  // The source name 基因组 and the image name samtools are resolved to p-2 and img-6 before the
  // request is sent.
  EXPECT_EQ(imports[0].body, R"({"source_project_id":"p-2","image_id":"img-6","tag":"1.0"})");
  // The catalogue now lists it with its source project.
  EXPECT_THAT(run({"docker", "images", "-n", "samtools"}).out,
              HasSubstr("samtools    1.0      10.00B"));

  struct Case {
    std::string argument, err;
  };
  // Refused in turn: a source project that is not active, a name missing from the source, an
  // unknown project, and a reference with no tag.
  const Case refusals[] = {
      {"old-data/old:1.0", "only can import images from active project"},
      {"基因组/bwa:1.0", "the image does not exist"},
      {"nobody/x:1", "the project nobody does not exist or you are not a member of this project "},
      {"基因组/samtools", "command format error"},
  };
  for (const auto& c : refusals) {
    result = run({"docker", "import", c.argument});
    EXPECT_EQ(result.status, 1) << c.argument;
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
  }
}

TEST_F(ImageCommandsTest, UpdateLooksTheImageUpUnderItsSourceProject) {
  struct Case {
    std::vector<std::string> args;
    std::string path, body;
  };
  // A bare name is matched in the current project (img-1). "[Velmora]/bwa" selects the bwa whose
  // source project has that name (img-5). The body carries only the fields given by flags, and is
  // {} when none are given.
  const Case cases[] = {
      {{"docker", "update", "bwa"}, imagesPath + "/img-1", "{}"},
      {{"docker", "update", "[Velmora]/bwa", "-t", "NOTEBOOK", "-d", "aligner", "-c", "ARM"},
       imagesPath + "/img-5",
       R"({"description":"aligner","type":"NOTEBOOK","chip_type":"ARM"})"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "update the image successfully!\n");
    const auto puts = requestsTo("PUT", ".*");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].path, c.path);
    EXPECT_EQ(puts[0].body, c.body);
  });
  struct Refusal {
    std::vector<std::string> args;
    std::string err;
  };
  // Refusals: a type outside the supported ones, a lowercase chip type, and a source project with
  // no bwa image. None of them sends a PUT.
  const Refusal refusals[] = {
      {{"docker", "update", "bwa", "--type", "OTHER"}, "the image type only support APP, NOTEBOOK"},
      {{"docker", "update", "bwa", "-c", "x86"},
       "invalid parameter: chip type. Unsupported value: x86, Only support X86,ARM"},
      {{"docker", "update", "old-data/bwa"}, "the image does not exist"},
  };
  runCases(refusals, [&](const Refusal& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_THAT(requestsTo("PUT", ".*"), IsEmpty());
  });
}

// The output echoes the argument as typed, source project included. A reference without a tag, or
// with an unknown name, is refused.
TEST_F(ImageCommandsTest, RmiDeletesTheTagAndEchoesTheArgument) {
  auto result = run({"docker", "rmi", "genomics/bwa:v2"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "untagged: genomics/bwa:v2\n");
  EXPECT_EQ(requestsTo("DELETE", imagesPath + "/img-1/tags/v2").size(), 1u);
  result = run({"docker", "rmi", "[Velmora]/bwa:latest"});
  EXPECT_EQ(result.out, "untagged: [Velmora]/bwa:latest\n");
  result = run({"docker", "rmi", "misc"});
  EXPECT_EQ(result.err, "Error: command format error\n");
  result = run({"docker", "rmi", "nope:1"});
  EXPECT_EQ(result.err, "Error: the image does not exist\n");
}

// Everything push, pull and tag check before the engine is used, and the login command that
// is too short to hold credentials: never echoed, never a crash.
TEST_F(ImageCommandsTest, PushPullAndTagRefuseBeforeTheEngine) {
  // usage marks argument-count errors, whose message is followed by the usage text.
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage = false;
  };
  // Each case fails on format, type, chip, role, argument count, an image missing from the
  // catalogue, or a source project that is not active. All of these come before any engine call.
  const Case cases[] = {
      {{"docker", "push", "tiny"}, "command format error"},
      {{"docker", "push", "tiny:v1", "-t", "app"}, "the image type only support APP, NOTEBOOK"},
      {{"docker", "push", "tiny:v1", "-c", "RISCV"},
       "invalid parameter: chip type. Unsupported value: RISCV, Only support X86,ARM"},
      {{"docker", "push", "tiny:v1", "--project", "uploads"}, "Uploader cannot push images "},
      {{"docker", "pull", "a:1", "b:1"},
       "the docker pull command requires only one argument ",
       true},
      {{"docker", "pull", "bwa"}, "command format error"},
      {{"docker", "pull", "nothing:1"},
       "pull image nothing:1 form current project failed, error is the image does not exist"},
      {{"docker", "pull", "[Asset Market]/bwa:latest"},
       "pull image [Asset Market]/bwa:latest form current project failed, error is the image "
       "does not exist"},
      {{"docker", "pull", "old-data/tool-with-a-long-name:1"},
       "only ACTIVE project can pull, push or list images "},
      {{"docker", "tag", "a:1"}, "the docker tag command requires two arguments ", true},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    if (c.usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + c.err + "\nUsage:\n"));
    } else {
      EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    }
    // No image is registered by any refused run.
    EXPECT_THAT(requestsTo("POST", imagesPath), IsEmpty());
  });
  EXPECT_THAT(engineCalls, IsEmpty());
}

// The public catalogue's own name as a source project: found in the catalogue, but not pulled.
TEST_F(ImageCommandsTest, PullRefusesTheMarketsImagesAfterFindingThem) {
  // A fresh seed plus an image whose source project carries the market's name, so the lookup finds
  // it.
  auto state = platform->state().seed();
  state["images"].push_back(image("img-9", "p-1", "hub", "[Asset Market]", "APP", ""));
  platform->state().reset(state);
  const auto result = run({"docker", "pull", "[Asset Market]/hub:1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: cannot pull image form [Asset Market] \n");
  EXPECT_THAT(engineCalls, IsEmpty());
}

// With an engine that does what it is asked, push and pull make their engine calls in order
// and push registers the image only after the engine is done; the progress names the project.
TEST_F(ImageCommandsTest, PushAndPullDriveTheEngineInOrder) {
  // Registry host from the login command, then the project's namespace, then the image name and
  // tag.
  const std::string reference = "registry.invalid:5000/ns-genomics/bwa:v1";
  auto& engine = docker::imageOperations();
  // The engine now succeeds; each call is still recorded so its order can be checked.
  engine.ImageTag = [this](const std::string& a, const std::string& b) {
    engineCalls.push_back("tag " + a + " " + b);
  };
  // Records the call and sends one progress line that names the registry repository. On push, that
  // line comes out naming the project instead.
  const auto streaming = [this](const char* verb) {
    return [this, verb](const std::string& a, const std::string&, const docker::StreamSink& sink) {
      engineCalls.push_back(verb + (" " + a));
      sink(
          "{\"status\":\"The push refers to repository "
          "[registry.invalid:5000/ns-genomics/bwa]\"}\n");
    };
  };
  engine.ImagePush = streaming("push");
  engine.ImagePull = streaming("pull");
  // No registration may have been sent yet when the registry tag is removed, so push registers
  // only after all its engine work.
  engine.ImageRemove = [this](const std::string& a) {
    engineCalls.push_back("remove " + a);
    EXPECT_THAT(requestsTo("POST", imagesPath), IsEmpty());
  };

  // A dry run checks and looks up as a push does, then stops before the engine.
  auto result = run({"docker", "push", "bwa:v1", "-t", "APP", "--dry-run"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "dry run: stopped before the container engine pushes bwa:v1 to " + reference + "\n");
  result = run({"docker", "pull", "genomics/bwa:v1", "--dry-run"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "dry run: stopped before the container engine pulls " + reference +
                            " as genomics/bwa:v1\n");
  EXPECT_THAT(engineCalls, IsEmpty());
  platform->clearRequests();

  result = run({"docker", "push", "bwa:v1", "-t", "APP", "-d", "aligner"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "The push refers to repository [genomics/bwa]\n");
  // Push tags the local image with the registry reference, pushes it, then removes that extra tag.
  EXPECT_THAT(engineCalls,
              ElementsAre("tag bwa:v1 " + reference, "push " + reference, "remove " + reference));
  // The registration names the image, its tag, the description and the type given on the command
  // line.
  EXPECT_THAT(bodiesTo("POST", imagesPath),
              ElementsAre(R"({"name":"bwa","tag":"v1","description":"aligner","type":"APP"})"));
  // One read of the project's detail gives both its role and its registry namespace.
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects/p-1"), SizeIs(1));

  engineCalls.clear();
  platform->clearRequests();
  result = run({"docker", "pull", "genomics/bwa:v1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // Pull fetches the registry reference, tags it with the name as typed, then removes the registry
  // tag.
  EXPECT_THAT(engineCalls, ElementsAre("pull " + reference, "tag " + reference + " genomics/bwa:v1",
                                       "remove " + reference));
  // Pulling registers nothing.
  EXPECT_THAT(requestsTo("POST", imagesPath), IsEmpty());
}

// The login command lacks its registry host; both push and pull must refuse it without printing
// the password.
TEST_F(ImageCommandsTest, AShortLoginCommandIsRefusedWithoutShowingIt) {
  auto state = platform->state().seed();
  state["docker_login_cmd"] = std::string("docker login -u robot -p ") + kLoginPassword;
  platform->state().reset(state);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"docker", "push", "tiny:v1"},
        std::vector<std::string>{"docker", "pull", "bwa:v1"}}) {
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: failed to get docker login command, the login command is malformed\n");
    EXPECT_THAT(result.out + result.err, Not(HasSubstr(kLoginPassword)));
  }
  EXPECT_THAT(engineCalls, IsEmpty());
}

// The engine client is made when a command first needs it: a malformed DOCKER_HOST fails the
// engine commands alone, with status 1.
TEST_F(ImageCommandsTest, AMalformedEngineAddressStopsOnlyTheEngineCommands) {
  // "tcp//nowhere" has no "://". Commands that never build the engine client, such as version and
  // images, still succeed; tag fails when it builds the client.
  RunOptions options;
  options.env = {{"DOCKER_HOST", "tcp//nowhere"}};
  auto result = runProgram({"version"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  result = runProgram({"docker", "images"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Total images of project genomics is: 5\n"));
  result = runProgram({"docker", "tag", "a:1", "b:1"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: failed to initialize a new docker API client, unable to parse docker host "
            "`tcp//nowhere`: no scheme (unix:// or tcp://)\n");
}

}  // namespace
}  // namespace plyx::test
