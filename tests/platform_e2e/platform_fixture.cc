/*
 * PlatformTest pairs a fresh emulator, built from platformState, with the plyx binary in a private
 * HOME. Tests call configureAccessKey or configurePassword first; both write settings pointing at
 * the emulator and then clear its request log, so requestsTo later sees only what the test itself
 * caused.
 */
#include "platform_fixture.h"

#include <regex>

namespace plyx::test {

nlohmann::json platformState() {
  // Every project gets the same size, times and the same two roles (alice Owner, bob Developer);
  // only id, name, status and creator vary, and namespace and bucket come from the name, e.g.
  // "genomics" gives "ns-genomics" and "bucket-genomics".
  auto project = [](const std::string& id, const std::string& name, const std::string& status,
                    const std::string& creator) {
    return nlohmann::json{{"id", id},
                          {"name", name},
                          {"status", status},
                          {"description", "about " + name},
                          {"creator", creator},
                          {"size", 1536},
                          {"kovi_namespace", "ns-" + name},
                          {"qarn_bucket_name", "bucket-" + name},
                          {"create_time", "2024-03-05T06:07:08Z"},
                          {"update_time", "2024-03-05T06:07:08.5Z"},
                          {"delete_time", ""},
                          {"roles",
                           {{{"role_type", "Owner"}, {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}},
                            {{"role_type", "Developer"},
                             {"users", {{{"id", "u-bob"}, {"name", "bob"}}}}}}}};
  };
  // The two "twin" projects share a name but differ in status, and one name is not ASCII, so tests
  // can exercise duplicate names and wide characters.
  return {{"platform_id", kPlatformId},
          {"region", kRegion},
          {"token_lifetime_seconds", 3600},
          {"users",
           {{{"id", "u-alice"}, {"name", "alice"}, {"domain", "test-domain"},
             {"access_key", kAccessKey}, {"secret_key", kSecretKey}},
            {{"id", "u-bob"}, {"name", "bob"}, {"domain", "test-domain"},
             {"password", "Test-Passw0rd"}}}},
          {"projects",
           {project("p-1", "genomics", "ACTIVE", "alice"),
            project("p-2", "基因组", "ACTIVE", "bob"),
            project("p-3", "old-data", "INACTIVE", "alice"),
            project("p-4", "twin", "FROZEN", "alice"),
            project("p-5", "twin", "ACTIVE", "alice")}}};
}

PlatformTest::PlatformTest() : platform(std::make_unique<emulator::Emulator>(platformState())) {}

RunResult PlatformTest::run(const std::vector<std::string>& args, RunOptions options) const {
  // emplace keeps a value the test already put in options.env, so each of these is only a default.
  options.env.emplace("SSL_CERT_FILE", platform->caCertPath().string());
  options.env.emplace("TZ", "UTC");
  // The interface language follows the environment; pin it so runs do not depend on the
  // machine's locale (a test may still choose its own LANG).
  options.env.emplace("LANG", "C.UTF-8");
  // These variables take precedence over LANG in choosing the language, so each is removed from
  // the inherited environment unless the test sets it itself.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    if (!options.env.count(name)) options.unsetEnv.push_back(name);
  }
  return plyx.run(args, options);
}

void PlatformTest::configureAccessKey() {
  const auto result =
      run({"config", "add", "-a", kAccessKey, "-s", kSecretKey, "-r", kRegion, "-i", kPlatformId,
           "-e", platform->hostAndPort(), "-m", platform->hostAndPort()});
  ASSERT_EQ(result.status, 0) << result.err;
  // Drops the requests made by the config command, so requestsTo counts only the ones that follow.
  platform->clearRequests();
}

void PlatformTest::configurePassword(const std::string& password) {
  const auto result = run({"config", "add", "-u", "bob", "-w", password, "-d", "test-domain", "-r",
                           kRegion, "-i", kPlatformId, "-e", platform->hostAndPort(), "-m",
                           platform->hostAndPort()});
  ASSERT_EQ(result.status, 0) << result.err;
  platform->clearRequests();
}

std::vector<emulator::RecordedRequest> PlatformTest::requestsTo(const std::string& method,
                                                                const std::string& pathPattern) const {
  std::vector<emulator::RecordedRequest> out;
  // regex_match needs the whole path to match: "/v1/projects" does not match "/v1/projects/p-1",
  // but "/v1/projects/.*" does.
  const std::regex pattern(pathPattern);
  for (const auto& r : platform->requests()) {
    if (r.method == method && std::regex_match(r.path, pattern)) out.push_back(r);
  }
  return out;
}

std::string PlatformTest::settingsText() const {
  return readFileText(plyx.home() + "/.plyx/config.ini");
}

}  // namespace plyx::test
