#include "platform_fixture.h"

#include <filesystem>
#include <regex>

namespace plyx::test {

nlohmann::json platformState() {
  auto project = [](const std::string& id, const std::string& name, const std::string& status,
                    const std::string& creator) {
    return nlohmann::json{
        {"id", id},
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
          {{"role_type", "Developer"}, {"users", {{{"id", "u-bob"}, {"name", "bob"}}}}}}}};
  };
  return {
      {"platform_id", kPlatformId},
      {"region", kRegion},
      {"token_lifetime_seconds", 3600},
      {"users",
       {{{"id", "u-alice"},
         {"name", "alice"},
         {"domain", "test-domain"},
         {"access_key", kAccessKey},
         {"secret_key", kSecretKey}},
        {{"id", "u-bob"},
         {"name", "bob"},
         {"domain", "test-domain"},
         {"password", "Test-Passw0rd"}}}},
      {"projects",
       {project("p-1", "genomics", "ACTIVE", "alice"), project("p-2", "基因组", "ACTIVE", "bob"),
        project("p-3", "old-data", "INACTIVE", "alice"), project("p-4", "twin", "FROZEN", "alice"),
        project("p-5", "twin", "ACTIVE", "alice")}}};
}

PlatformTest::PlatformTest()
    : platform(std::make_unique<emulator::Emulator>(platformState())),
      inProcess(platform->caCertPath().string()) {}

RunResult PlatformTest::run(const std::vector<std::string>& args, RunOptions options) {
  EXPECT_TRUE(options.env.empty() && options.unsetEnv.empty())
      << "the environment of an in-process run is the test's own; use runProgram";
  inProcess.workingFolder = options.cwd.empty() ? plyx.home() : options.cwd;
  return inProcess.run(args, options.input);
}

RunResult PlatformTest::runProgram(const std::vector<std::string>& args, RunOptions options) {
  if (!pendingSetup_.empty()) {
    for (const auto& setup : pendingSetup_) {
      const auto done = runProgramAsIs(setup, {});
      EXPECT_EQ(done.status, 0) << done.err;
    }
    pendingSetup_.clear();
    platform->clearRequests();
  }
  return runProgramAsIs(args, std::move(options));
}

RunResult PlatformTest::runProgramAsIs(const std::vector<std::string>& args,
                                       RunOptions options) const {
  options.env.emplace("SSL_CERT_FILE", platform->caCertPath().string());
  options.env.emplace("TZ", "UTC");
  // The interface language follows the environment; pin it so runs do not depend on the
  // machine's locale (a test may still choose its own LANG).
  options.env.emplace("LANG", "C.UTF-8");
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    if (!options.env.count(name)) options.unsetEnv.push_back(name);
  }
  return plyx.run(args, options);
}

void PlatformTest::configureAccessKey() {
  auto& s = inProcess.settings;
  s.AK = kAccessKey;
  s.SK = kSecretKey;
  configure({"config", "add", "-a", kAccessKey, "-s", kSecretKey});
}

void PlatformTest::configurePassword(const std::string& password) {
  auto& s = inProcess.settings;
  s.UserName = "bob";
  s.Password = password;
  s.DomainName = "test-domain";
  configure({"config", "add", "-u", "bob", "-w", password, "-d", "test-domain"});
}

// The settings both ways: as the in-process run reads them, and as the program will store
// them with `config add` (run only when a test first starts the program).
void PlatformTest::configure(std::vector<std::string> configAdd) {
  auto& s = inProcess.settings;
  s.Region = kRegion;
  s.PlatformId = kPlatformId;
  s.PLYXEndpoint = platform->hostAndPort();
  s.IamEndpoint = platform->hostAndPort();
  for (const char* extra : {"-r", kRegion, "-i", kPlatformId}) configAdd.push_back(extra);
  for (const char* flag : {"-e", "-m"}) {
    configAdd.push_back(flag);
    configAdd.push_back(platform->hostAndPort());
  }
  pendingSetup_ = {std::move(configAdd)};
}

void PlatformTest::makeCurrent(const std::string& projectName) {
  auto& s = inProcess.settings;
  s.CurrentProjectName = projectName;
  s.CurrentProjectPath = "/";
  const nlohmann::json seed = platform->state().seed();
  for (const auto& project : seed["projects"]) {
    if (project.value("name", "") == projectName) s.CurrentProjectId = project.value("id", "");
  }
  pendingSetup_.push_back({"switch", "project", projectName});
}

std::vector<emulator::RecordedRequest> PlatformTest::requestsTo(
    const std::string& method, const std::string& pathPattern) const {
  std::vector<emulator::RecordedRequest> out;
  const std::regex pattern(pathPattern);
  for (const auto& r : platform->requests()) {
    if (r.method == method && std::regex_match(r.path, pattern)) out.push_back(r);
  }
  return out;
}

std::vector<std::string> PlatformTest::bodiesTo(const std::string& method,
                                                const std::string& pathPattern) const {
  std::vector<std::string> bodies;
  for (const auto& request : requestsTo(method, pathPattern)) bodies.push_back(request.body);
  return bodies;
}

void PlatformTest::runCases(const std::vector<CommandCase>& cases) {
  runCases(cases, [](const CommandCase& c, const RunResult& result) {
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  });
}

std::string commandLine(const std::vector<std::string>& args) {
  std::string line = "plyx";
  for (const auto& arg : args) line += " " + arg;
  return line;
}

std::string PlatformTest::settingsText() const {
  return readFileText(plyx.home() + "/.plyx/config.ini");
}

std::string PlatformTest::cacheDir() const {
  return plyx.home() + "/.plyx/cache";
}

std::vector<std::filesystem::path> PlatformTest::cacheFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(cacheDir(), error), end; !error && it != end;
       it.increment(error)) {
    files.push_back(it->path());
  }
  return files;
}

}  // namespace plyx::test
