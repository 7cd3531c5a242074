// The engine's half of docker push and pull and the role rules before it, with a fake engine:
// the order of the engine calls, where each failure stops the sequence and in which words.
#include "platform/image/image_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "runtime/errors.h"

namespace plyx::platform {
namespace {

using ::testing::ElementsAreArray;

constexpr const char* kReference = "registry.test:5000/ns-genomics/bwa:v1";

// A push as the engine reports it, naming the registry address the display hides.
const std::string kProgress =
    "{\"status\":\"The push refers to repository [registry.test:5000/ns-genomics/bwa]\"}\r\n"
    "{\"status\":\"Pushed\",\"progressDetail\":{},\"id\":\"7c1defec0878\"}\r\n";
const std::string kRefused =
    "{\"errorDetail\":{\"message\":\"unauthorized: authentication required\"},\"error\":"
    "\"unauthorized: authentication required\"}\r\n";

/// An engine that records its calls ("tag a b", "push r", "pull r", "remove r"), streams
/// `stream` to the progress of a push or a pull, and refuses the call numbered `failAt`
/// (from 1) with "refused".
struct FakeEngine {
  std::vector<std::string> calls;
  std::size_t failAt = 0;
  std::string stream = kProgress;
  std::string auth;

  void called(std::string call) {
    calls.push_back(std::move(call));
    if (calls.size() == failAt) throw docker::EngineError("refused");
  }

  docker::ImageOperations operations() {
    const auto streaming = [this](const char* verb) {
      return [this, verb](const std::string& reference, const std::string& given,
                          const docker::StreamSink& sink) {
        auth = given;
        called(verb + (" " + reference));
        sink(stream);
      };
    };
    return {
        .ImageTag = [this](const std::string& source,
                           const std::string& target) { called("tag " + source + " " + target); },
        .ImagePush = streaming("push"),
        .ImagePull = streaming("pull"),
        .ImageRemove = [this](const std::string& reference) { called("remove " + reference); }};
  }
};

RegistryTransfer genomicsTransfer() {
  return {.registryHost = "registry.test:5000",
          .koviNamespace = "ns-genomics",
          .reference = kReference,
          .projectName = "genomics",
          .auth = "c2VjcmV0"};
}

/// The text the sequence ended the command with, or "" when it went through.
template <class Step>
std::string endingOf(Step&& step) {
  try {
    step();
  } catch (const runtime::ExitRequest& e) {
    EXPECT_EQ(e.status(), 1);
    return e.text();
  }
  return "";
}

struct EngineCase {
  const char* name;
  std::size_t failAt;
  std::string stream;
  std::vector<std::string> calls;
  std::string ending;
};

using EngineHalf = void (*)(const docker::ImageOperations&, const std::string&, RegistryTransfer&,
                            const ProgressOutput&);

/// Runs `half` of a push or a pull for `localName` once per case, each with a fake engine of
/// its own, and checks the engine calls made and how the command ended.
void expectEngineCases(EngineHalf half, const std::string& localName,
                       const std::vector<EngineCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine{.failAt = c.failAt, .stream = c.stream};
    std::ostringstream shown;
    auto moved = genomicsTransfer();
    EXPECT_EQ(endingOf([&] { half(engine.operations(), localName, moved, {.out = shown}); }),
              c.ending);
    EXPECT_THAT(engine.calls, ElementsAreArray(c.calls));
  }
}

TEST(ImageTransfer, PushTagsPushesAndRemovesTheBorrowedNameStoppingAtTheFirstFailure) {
  const std::string tag = std::string("tag bwa:v1 ") + kReference;
  const std::string push = std::string("push ") + kReference;
  const std::string remove = std::string("remove ") + kReference;
  expectEngineCases(
      pushThroughEngine, "bwa:v1",
      {
          {"all steps", 0, kProgress, {tag, push, remove}, ""},
          {"tag refused", 1, kProgress, {tag}, "Error: failed to push the image, refused\n"},
          {"push refused", 2, kProgress, {tag, push}, "Error: failed to push the image, refused\n"},
          {"push reports a failure",
           0,
           kRefused,
           {tag, push},
           "Error: display err: unauthorized: authentication required\n"},
          {"remove refused",
           3,
           kProgress,
           {tag, push, remove},
           "Error: failed to push the image, refused\n"},
      });
}

TEST(ImageTransfer, PullPullsThenNamesAsTypedThenRemovesTheRegistryName) {
  const std::string pull = std::string("pull ") + kReference;
  const std::string tag = std::string("tag ") + kReference + " genomics/bwa:v1";
  const std::string remove = std::string("remove ") + kReference;
  expectEngineCases(
      pullThroughEngine, "genomics/bwa:v1",
      {
          {"all steps", 0, kProgress, {pull, tag, remove}, ""},
          {"pull refused", 1, kProgress, {pull}, "Error: failed to pull the image, refused\n"},
          {"pull reports a failure",
           0,
           kRefused,
           {pull},
           "Error: display err: unauthorized: authentication required\n"},
          {"tag refused", 2, kProgress, {pull, tag}, "Error: failed to pull the image, refused\n"},
          {"remove refused",
           3,
           kProgress,
           {pull, tag, remove},
           "Error: failed to pull the image, refused\n"},
      });
}

// The progress names the project, never the registry or its namespace; the credentials go to
// the engine and are dropped once it is done.
TEST(ImageTransfer, TheProgressShowsTheProjectAndTheCredentialsAreDroppedAfterUse) {
  FakeEngine engine;
  std::ostringstream shown;
  auto moved = genomicsTransfer();
  pushThroughEngine(engine.operations(), "bwa:v1", moved, {.out = shown});
  EXPECT_EQ(shown.str(),
            "The push refers to repository [genomics/bwa]\n"
            "7c1defec0878: Pushed\n");
  EXPECT_EQ(engine.auth, "c2VjcmV0");
  EXPECT_EQ(moved.auth, "");
}

TEST(ImageTransfer, TagNamesBothImagesInItsFailure) {
  FakeEngine engine;
  EXPECT_EQ(endingOf([&] { tagLocalImage(engine.operations(), "a:1", "b:2"); }), "");
  engine.failAt = 2;
  EXPECT_EQ(endingOf([&] { tagLocalImage(engine.operations(), "a:1", "c:3"); }),
            "Error: failed to tag a:1 as c:3, refused\n");
  EXPECT_THAT(engine.calls, ElementsAreArray({"tag a:1 b:2", "tag a:1 c:3"}));
}

TEST(ImageTransfer, ViewersAndUploadersMoveNoImages) {
  struct RoleCase {
    std::string role, status, pushEnding, pullEnding;
  };
  const RoleCase cases[] = {
      {"Owner", "ACTIVE", "", ""},
      {"Member", "ACTIVE", "", ""},
      {"Viewer", "ACTIVE", "Error: Viewer cannot push images \n",
       "Error: Viewer cannot pull or push images \n"},
      {"Uploader", "ACTIVE", "Error: Uploader cannot push images \n",
       "Error: Uploader cannot pull or push images \n"},
      // The project's status is checked before the role.
      {"Viewer", "TO_BE_DELETED", "Error: Viewer cannot push images \n",
       "Error: only ACTIVE project can pull, push or list images \n"},
      {"Owner", "", "", "Error: only ACTIVE project can pull, push or list images \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role + " " + c.status);
    EXPECT_EQ(endingOf([&] { checkCanPush(c.role); }), c.pushEnding);
    EXPECT_EQ(endingOf([&] { checkCanPullFrom({.Role = c.role, .Status = c.status}); }),
              c.pullEnding);
  }
}

}  // namespace
}  // namespace plyx::platform
