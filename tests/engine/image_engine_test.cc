// docker push, pull and tag against a real container engine and a real registry with basic
// authentication, the platform being the emulator. The engine and the registry are started
// by the test program itself; when they cannot start, every test fails with the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>

#include "docker/image_operations.h"
#include "local_services.h"
#include "platform_fixture.h"
#include "support/scoped_environment.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Formats a SHA-256 hash the way the registry writes digests: "sha256:" and 64 lowercase hex
// digits, high half of each byte first, so byte 0xA7 gives "a7"; registryBytes compares it with
// each layer's digest.
std::string sha256Digest(const std::string& bytes) {
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), hash);
  static const char* digits = "0123456789abcdef";
  std::string text = "sha256:";
  for (unsigned char byte : hash) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// Each test shares the engine and registry of LocalServices and runs with DOCKER_HOST pointed at
// that engine. It makes genomics current, uses a login command that holds the registry's real
// password, and names its images after its own test.
class ImageEngineTest : public PlatformTest {
 protected:
  void SetUp() override {
    services = &LocalServices::instance();
    // An empty failure text means both the engine and the registry answered; otherwise the test
    // stops here with their reason.
    ASSERT_EQ(services->failure(), "") << "the tests need a running container engine and registry";
    environment = std::make_unique<ScopedEnvironment>(ScopedEnvironment::Values{
        {"DOCKER_HOST", services->engineHost()}, {"DOCKER_API_VERSION", std::nullopt}});
    // Rebound after the environment changes, the same order the failure test uses when it points
    // DOCKER_HOST elsewhere.
    docker::bindDefaultImageOperations();
    configureAccessKey();
    makeCurrent("genomics");
    useLoginCommand(LocalServices::kRegistryPassword);
    // Every test works on names of its own.
    prefix = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Docker repository names must be lowercase, so TagNamesALocalImageAgain becomes
    // tagnamesalocalimageagain.
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Rebinds the default operations once more, so operations a test bound against another
  // DOCKER_HOST do not outlive it.
  void TearDown() override { docker::bindDefaultImageOperations(); }

  // Seeds the platform's state with a login command for the test user, the given password and the
  // registry's address. Clearing the recorded requests afterwards leaves requestsTo only what the
  // command under test sends.
  void useLoginCommand(const std::string& password) {
    auto state = platform->state().seed();
    state["docker_login_cmd"] = std::string("docker login -u ") + LocalServices::kRegistryUser +
                                " -p " + password + " " + services->registryHost();
    platform->state().reset(state);
    platform->clearRequests();
  }

  /// The registry's copy of ns-genomics/<name>:<tag>: every layer downloaded and checked
  /// against its digest; the number of bytes fetched.
  std::size_t registryBytes(const std::string& name, const std::string& tag) {
    // The Accept type asks for a version 2 manifest, whose layers list carries each blob's digest
    // and size.
    const auto [status, manifest] =
        services->registry("/v2/ns-genomics/" + name + "/manifests/" + tag,
                           "application/vnd.docker.distribution.manifest.v2+json");
    EXPECT_EQ(status, 200) << manifest;
    // Returning 0 also fails the callers' EXPECT_GT.
    if (status != 200) return 0;
    std::size_t bytes = 0;
    const auto parsed = plyx::util::parseJson(manifest);
    for (const auto& layer : parsed.at("layers")) {
      const std::string digest = layer.at("digest");
      const auto [blobStatus, blob] =
          services->registry("/v2/ns-genomics/" + name + "/blobs/" + digest);
      EXPECT_EQ(blobStatus, 200);
      // The downloaded bytes must hash to the digest the manifest names for them.
      EXPECT_EQ(sha256Digest(blob), digest);
      EXPECT_EQ(blob.size(), layer.at("size").get<std::size_t>());
      bytes += blob.size();
    }
    return bytes;
  }

  // The registry-qualified reference: given "x:v1" it yields "<registry host>/ns-genomics/x:v1",
  // the name a push lends the local image.
  std::string registered(const std::string& name) const {
    return services->registryHost() + "/ns-genomics/" + name;
  }

  LocalServices* services = nullptr;
  std::unique_ptr<ScopedEnvironment> environment;
  std::string prefix;
  // The catalogue endpoint at which a successful push registers the image; a refused push must
  // send nothing there.
  const std::string imagesPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/images";
};

TEST_F(ImageEngineTest, PushPutsTheImageIntoTheRegistryAndTheCatalogue) {
  const std::string local = prefix + ":v1";
  ASSERT_EQ(services->importImage(local, "pushed bytes\n"), "");
  const auto result = run({"docker", "push", local, "-t", "APP", "-c", "X86"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // The progress names the project, never the registry or the namespace.
  EXPECT_THAT(result.err, HasSubstr("The push refers to repository [genomics/" + prefix + "]\n"));
  EXPECT_THAT(result.err, HasSubstr(": Pushed\n"));
  EXPECT_THAT(result.err, Not(HasSubstr(services->registryHost())));
  EXPECT_THAT(result.err, Not(HasSubstr("ns-genomics")));
  // No terminal escape sequences reach the progress output.
  EXPECT_THAT(result.err, Not(HasSubstr("\x1b[")));

  EXPECT_GT(registryBytes(prefix, "v1"), 0u);
  const auto registrations = requestsTo("POST", imagesPath);
  ASSERT_EQ(registrations.size(), 1u);
  // The -t and -c values reach the catalogue as type and chip_type.
  EXPECT_EQ(registrations[0].body,
            R"({"name":")" + prefix + R"(","tag":"v1","type":"APP","chip_type":"X86"})");
  // The registry name was only lent to the image.
  EXPECT_TRUE(services->hasImage(local));
  EXPECT_FALSE(services->hasImage(registered(local)));
}

// The kovi-endpoint setting names the registry, whatever host the login command names.
TEST_F(ImageEngineTest, TheRegistrySettingWinsOverTheLoginCommandsHost) {
  // The login command names a host other than the registry, so only the KoviEndpoint setting can
  // lead the push there.
  auto state = platform->state().seed();
  state["docker_login_cmd"] = std::string("docker login -u ") + LocalServices::kRegistryUser +
                              " -p " + LocalServices::kRegistryPassword + " registry.invalid:5000";
  platform->state().reset(state);
  inProcess.settings.KoviEndpoint = services->registryHost();
  const std::string local = prefix + ":v1";
  ASSERT_EQ(services->importImage(local, "through the setting\n"), "");
  const auto result = run({"docker", "push", local});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_GT(registryBytes(prefix, "v1"), 0u);
}

TEST_F(ImageEngineTest, PullBringsThePushedBytesBackUnderTheTypedName) {
  const std::string local = prefix + ":v2";
  ASSERT_EQ(services->importImage(local, "round trip\n"), "");
  ASSERT_EQ(run({"docker", "push", local}).status, 0);
  // The engine's description of the pushed image, kept so that the pulled image's Id can be
  // compared with it.
  const auto before = services->engine("GET", "/v1.41/images/" + local + "/json");
  ASSERT_EQ(services->engine("DELETE", "/v1.41/images/" + local).first, 200);
  ASSERT_FALSE(services->hasImage(local));

  // Pulled twice, once by the plain name and once with the project in front; each lands under
  // exactly the name typed, with no registry-qualified tag left behind.
  for (const std::string& typed : {local, "genomics/" + local}) {
    const auto result = run({"docker", "pull", typed});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, Not(HasSubstr(services->registryHost())));
    EXPECT_TRUE(services->hasImage(typed)) << typed;
    EXPECT_FALSE(services->hasImage(registered(local)));
  }
  // The same image as the one pushed.
  const auto after = services->engine("GET", "/v1.41/images/" + local + "/json");
  // Equal Ids mean the pull restored the very image that was pushed, not merely one with the same
  // name.
  EXPECT_EQ(plyx::util::parseJson(after.second)["Id"], plyx::util::parseJson(before.second)["Id"]);
}

TEST_F(ImageEngineTest, TagNamesALocalImageAgain) {
  const std::string local = prefix + ":v1";
  ASSERT_EQ(services->importImage(local, "tagged\n"), "");
  auto result = run({"docker", "tag", local, prefix + "-copy:v9"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_TRUE(services->hasImage(prefix + "-copy:v9"));

  // A missing source image fails with the engine's own message after the command's.
  result = run({"docker", "tag", "absent-image:v1", "other:v1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: failed to tag absent-image:v1 as other:v1, No such image: absent-image:v1\n");
  // A target shaped like an engine API path must be refused as an invalid reference.
  result = run({"docker", "tag", local, "../../containers/json"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: failed to tag " + local +
                            " as ../../containers/json, invalid reference format: "
                            "../../containers/json\n");
}

TEST_F(ImageEngineTest, ARefusedPushEndsWithTheRegistrysErrorAndRegistersNothing) {
  const std::string local = prefix + ":v1";
  ASSERT_EQ(services->importImage(local, "refused\n"), "");
  const std::string wrongPassword = "Not-The-Password-1";
  // A wrong password makes the registry refuse the upload after the progress has started.
  useLoginCommand(wrongPassword);
  const auto result = run({"docker", "push", local});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, StartsWith("The push refers to repository [genomics/" + prefix + "]\n"));
  EXPECT_THAT(result.err, EndsWith(": Preparing\nError: display err: unauthorized: "
                                   "authentication required\n"));
  EXPECT_THAT(result.out + result.err, Not(HasSubstr(wrongPassword)));
  EXPECT_THAT(requestsTo("POST", imagesPath), IsEmpty());
  // A 404 on the tag list shows the repository was never created in the registry.
  EXPECT_EQ(services->registry("/v2/ns-genomics/" + prefix + "/tags/list").first, 404);
  // The registry name stays on the image, as the push ended before giving it back.
  EXPECT_TRUE(services->hasImage(registered(local)));
}

// Covers four causes in turn: an image the engine lacks, a manifest the registry lacks, an address
// with no engine behind it, and refused credentials.
TEST_F(ImageEngineTest, EngineFailuresEndTheCommandWithTheirCause) {
  auto result = run({"docker", "push", "absent-image:v1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: failed to push the image, No such image: absent-image:v1\n");

  // Listed in the catalogue, but never pushed: the registry has no such manifest.
  auto state = platform->state().seed();
  // A catalogue entry for an image that was never pushed, so the name resolves but the registry
  // has no manifest for it.
  state["images"] = {{{"id", "img-1"},
                      {"project_id", "p-1"},
                      {"name", prefix},
                      {"source_project_name", "genomics"}}};
  platform->state().reset(state);
  result = run({"docker", "pull", prefix + ":v1"});
  EXPECT_EQ(result.status, 1);
  // The engine refuses before its progress starts, naming the registry itself.
  EXPECT_EQ(result.err, "Error: failed to pull the image, manifest for " + registered(prefix) +
                            ":v1 not found: manifest unknown: manifest unknown\n");
  EXPECT_FALSE(services->hasImage(prefix + ":v1"));

  // No engine behind the address.
  ScopedEnvironment nowhere({{"DOCKER_HOST", "unix://" + services->engineSocket() + ".none"}});
  // Rebinding makes the operations read the new DOCKER_HOST, which names a socket path with
  // nothing behind it.
  docker::bindDefaultImageOperations();
  result = run({"docker", "tag", "a:1", "b:1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: failed to tag a:1 as b:1, cannot reach the container engine at "
            "unix://" +
                services->engineSocket() + ".none: Couldn't connect to server\n");

  // A registry that refuses the credentials before anything moves.
  ScopedEnvironment back({{"DOCKER_HOST", services->engineHost()}});
  // Rebinds to the real engine; `back` overrides `nowhere` while both are in scope.
  docker::bindDefaultImageOperations();
  const std::string local = prefix + ":v3";
  ASSERT_EQ(services->importImage(local, "pulled with a wrong password\n"), "");
  // Pushed with the right password first, so the pull below fails only on the credentials.
  ASSERT_EQ(run({"docker", "push", local}).status, 0);
  useLoginCommand("Wrong-Pass-2");
  result = run({"docker", "pull", local});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: failed to pull the image, unauthorized: authentication required\n");
}

// The password reaches the engine alone: not the output, the log, the settings or any other
// file the program writes, and no process is started with it.
TEST_F(ImageEngineTest, RegistryCredentialsStayOutOfOutputLogAndFiles) {
  const std::string local = prefix + ":v1";
  ASSERT_EQ(services->importImage(local, "secret-free\n"), "");
  RunOptions options;
  options.env = {{"DOCKER_HOST", services->engineHost()}};
  // Three runs follow: a push and a pull that succeed, then a push refused after the login command
  // gets a wrong password. All three are searched below.
  const auto pushed = runProgram({"docker", "push", local}, options);
  ASSERT_EQ(pushed.status, 0) << pushed.err;
  const auto pulled = runProgram({"docker", "pull", local}, options);
  ASSERT_EQ(pulled.status, 0) << pulled.err;
  useLoginCommand("Wrong-Pass-3");
  const auto refused = runProgram({"docker", "push", local}, options);
  EXPECT_EQ(refused.status, 1);

  for (const std::string& secret :
       {std::string(LocalServices::kRegistryPassword), std::string("Wrong-Pass-3")}) {
    for (const auto& result : {pushed, pulled, refused}) {
      EXPECT_THAT(result.out + result.err, Not(HasSubstr(secret)));
    }
    EXPECT_THAT(plyx.logText(), Not(HasSubstr(secret)));
    // Every regular file under the private home, at any depth, is read and searched for both
    // passwords.
    for (const auto& entry : fs::recursive_directory_iterator(plyx.home())) {
      if (!entry.is_regular_file()) continue;
      EXPECT_THAT(readFileText(entry.path().string()), Not(HasSubstr(secret))) << entry.path();
    }
  }
  // Proves the log was written at all, so its lack of the passwords above means something.
  EXPECT_THAT(plyx.logText(), HasSubstr("current command"));
}

}  // namespace
}  // namespace plyx::test
