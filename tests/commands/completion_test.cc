// Completion of what the platform knows, driven through the real shells: the scripts
// `plyx completion <shell>` prints are sourced and their completion function called with a
// command line, against the emulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform_fixture.h"
#include "support/connect_proxy.h"

namespace plyx::test {
namespace {

using ::testing::IsEmpty;
using ::testing::Lt;
using ::testing::SizeIs;

using namespace std::chrono_literals;

enum class Shell { Bash, Zsh, Fish };
constexpr Shell kShells[] = {Shell::Bash, Shell::Zsh, Shell::Fish};

const char* const kTokenRequestPath = "/v3/auth/tokens";
const std::string kProjectsPath = std::string("/v1/") + kPlatformId + "/kestrune-projects";

std::string shellName(Shell shell) {
  switch (shell) {
    case Shell::Bash:
      return "bash";
    case Shell::Zsh:
      return "zsh";
    case Shell::Fish:
      return "fish";
  }
  return "";
}

std::string singleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The words of a command line as the shell splits it, "" for the word after a final blank.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  if (line.ends_with(" ")) words.push_back("");
  return words;
}

// The program the shell runs to complete `line`, after sourcing `script`. zsh's completion
// system needs a terminal, so its two entry points the script calls report what they were
// given instead.
std::string completionProgram(Shell shell, const std::string& script, const std::string& line) {
  switch (shell) {
    case Shell::Bash:
      return "source " + singleQuoted(script) + "\n" + "COMP_LINE=" + singleQuoted(line) +
             "; COMP_POINT=${#COMP_LINE}\n" +
             "_plyx\n"
             // bash puts each reply in place of the text after the line's last word break.
             "current=${COMP_LINE##*[\"$COMP_WORDBREAKS\"]}; word=${COMP_LINE##*[[:space:]]}\n"
             "for reply in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"${word%\"$current\"}$reply\"; "
             "done\n";
    case Shell::Zsh: {
      std::string words;
      for (const auto& word : wordsOf(line)) words += " " + singleQuoted(word);
      return "source " + singleQuoted(script) + "\n" +
             "_describe() { local -a a; a=(\"${(@P)${@[-1]}}\"); print -rl -- \"${a[@]}\" }\n"
             "_files() { print -rl -- ${words[CURRENT]}*(N) }\n"
             "words=(" +
             words + "); CURRENT=${#words}\n_plyx\n";
    }
    case Shell::Fish:
      return "source " + singleQuoted(script) + "; complete -C " + singleQuoted(line);
  }
  return "";
}

// The values of a shell's answer, sorted: bash lists values, zsh "value:description" with
// the value's colons escaped, fish "value<TAB>description".
std::vector<std::string> valuesOf(Shell shell, const std::string& answer) {
  std::vector<std::string> values;
  std::istringstream in(answer);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::string value;
    if (shell == Shell::Zsh) {
      for (std::size_t i = 0; i < line.size() && line[i] != ':'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
      }
    } else {
      value = line.substr(0, line.find('\t'));
    }
    values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<std::string> sorted(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return values;
}

// One command line and the values every shell must offer for its last word.
struct NameCase {
  std::string line;
  std::vector<std::string> values;
};

// alice in genomics (p-1), one item of every kind the platform keeps there, a job and an
// app in 基因组 (p-2), and a token cached by an ordinary run of the program.
class CompletionTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    auto document = platform->state().seed();
    const auto job = [](const std::string& id, const std::string& project) {
      return nlohmann::json{{"id", id},
                            {"project_id", project},
                            {"user_name", "alice"},
                            {"name", "run-" + id},
                            {"status", "Running"},
                            {"create_time", "2024-05-06T07:08:09Z"},
                            {"tasks",
                             {{{"task_name", "align"}, {"display_name", "Align reads"}},
                              {{"task_name", "call"}, {"display_name", "Call variants"}}}}};
    };
    document["jobs"] = {job("job-1", "p-1"), job("job-2", "p-1"), job("job-9", "p-2")};
    document["apps"] = {
        {{"id", "app-1"},
         {"project_id", "p-1"},
         {"name", "bwa"},
         {"version", "1.0"},
         {"summary", "aligner"}},
        {{"id", "app-7"}, {"project_id", "p-2"}, {"name", "blast"}, {"version", "2.0"}}};
    document["workflows"] = {
        {{"id", "wf-1"}, {"project_id", "p-1"}, {"name", "pipeline"}, {"version", "3"}}};
    document["notebooks"] = {{{"id", "nb-1"}, {"project_id", "p-1"}, {"name", "explore"}}};
    document["data_jobs"] = {{{"id", "dj-1"}, {"project_id", "p-1"}, {"name", "copy"}}};
    document["backups"] = {{{"id", "bk-1"}, {"project_id", "p-1"}, {"name", "old-runs"}}};
    document["images"] = {{{"id", "img-1"},
                           {"project_id", "p-1"},
                           {"name", "samtools"},
                           {"type", "APP"},
                           {"chip_type", "X86"},
                           {"source_project_name", "genomics"},
                           {"tags", nlohmann::json::array()}}};
    document["labels"] = {{{"id", "label-gpu"}, {"name", "gpu"}, {"description", "GPU nodes"}},
                          {{"id", "label-cpu"}, {"name", "cpu"}, {"description", "CPU nodes"}}};
    platform->state().reset(document);
    ASSERT_EQ(runProgram({"get", "project"}).status, 0);
    for (Shell shell : kShells) {
      std::ofstream(scriptOf(shell)) << runProgram({"completion", shellName(shell)}).out;
    }
    std::filesystem::create_directories(workFolder());
    std::ofstream(workFolder() + "/reads.fq") << "";
    platform->clearRequests();
  }

  std::string workFolder() const { return plyx.home() + "/work"; }
  std::string scriptOf(Shell shell) const {
    return plyx.home() + "/completion." + shellName(shell);
  }

  // Kept apart from the emulator, which a test may shut down.
  std::string caCert_ = platform->caCertPath().string();

  // The shell's answer for `line`, with the script `plyx completion <shell>` printed and the
  // built program first on the PATH, in the environment `env` adds to.
  RunResult complete(Shell shell, const std::string& line,
                     const std::map<std::string, std::string>& env = {}) {
    const std::string name = shellName(shell);
    const std::string script = scriptOf(shell);
    const std::string program = completionProgram(shell, script, line);
    std::vector<std::string> argv;
    if (shell == Shell::Bash) argv = {"/bin/bash", "--norc", "-c", program};
    if (shell == Shell::Zsh) argv = {"/usr/bin/zsh", "-f", "-c", program};
    if (shell == Shell::Fish) argv = {"/usr/bin/fish", "--no-config", "-c", program};
    RunOptions options{.env = {{"HOME", plyx.home()},
                               {"PATH", plyx.home() + "/bin:/usr/bin:/bin"},
                               {"SSL_CERT_FILE", caCert_},
                               {"LANG", "C.UTF-8"}},
                       .cwd = workFolder()};
    options.env.insert(env.begin(), env.end());
    return runProcess(argv, options);
  }

  // The home as a newcomer's is right after `config add` with `settings` (and the emulator's
  // region, platform and addresses): settings and key material of that run alone, no current
  // project, no cached token.
  void configureAfresh(const std::vector<std::string>& settings) {
    std::filesystem::remove_all(plyx.home() + "/.plyx");
    std::filesystem::remove_all(plyx.home() + "/.vok");
    std::vector<std::string> args = {"config", "add"};
    args.insert(args.end(), settings.begin(), settings.end());
    for (const std::string& extra :
         {std::string("-r"), std::string(kRegion), std::string("-i"), std::string(kPlatformId),
          std::string("-e"), platform->hostAndPort(), std::string("-m"), platform->hostAndPort()}) {
      args.push_back(extra);
    }
    const RunResult added = runProgram(args);
    ASSERT_EQ(added.status, 0) << added.err;
    ASSERT_THAT(cacheFiles(), IsEmpty());
  }

  void expectOffers(const std::vector<NameCase>& cases) {
    for (Shell shell : kShells) {
      for (const auto& c : cases) {
        SCOPED_TRACE(shellName(shell) + ": " + c.line);
        const RunResult result = complete(shell, c.line);
        EXPECT_EQ(valuesOf(shell, result.out), sorted(c.values));
        EXPECT_EQ(result.err, "");
      }
    }
  }
};

TEST_F(CompletionTest, EveryKindOfNameComesFromThePlatform) {
  const std::vector<std::string> projects = {"genomics", "基因组", "old-data", "twin"};
  const std::vector<std::string> jobs = {"job-1", "job-2"};
  expectOffers({
      {"plyx switch project ", projects},
      {"plyx get project o", {"old-data"}},
      {"plyx delete project t", {"twin"}},
      {"plyx transfer project ", projects},
      {"plyx get job --project ", projects},
      {"plyx add member bob -p g", {"genomics"}},
      {"plyx get job ", jobs},
      {"plyx cancel job ", jobs},
      {"plyx wait job job-1 ", jobs},
      // The project typed on the line, not the current one.
      {"plyx retry job --project 基因组 ", {"job-9"}},
      {"plyx get job job-1 --task ", {"align", "call"}},
      {"plyx get task -j job-2 c", {"call"}},
      {"plyx get app ", {"app-1", "bwa:1.0"}},
      {"plyx edit app bwa:", {"bwa:1.0"}},
      {"plyx delete workflow ", {"pipeline:3", "wf-1"}},
      {"plyx import app ", {"blast:2.0:基因组"}},
      {"plyx get notebook ", {"nb-1"}},
      {"plyx delete data-job ", {"dj-1"}},
      {"plyx get archive ", {"bk-1"}},
      {"plyx docker images -n ", {"samtools"}},
      {"plyx docker rmi ", {"genomics/samtools"}},
      {"plyx get job --labels gpu,", {"gpu,cpu", "gpu,gpu"}},
  });
}

TEST_F(CompletionTest, FixedValuesAndFilesComeFromTheDeclarations) {
  expectOffers({
      {"plyx get job --status C", {"Cancelled", "Cancelling"}},
      {"plyx get project --output ", {"json", "table", "yaml"}},
      {"plyx docker push a:1 --chip ", {"ARM", "X86"}},
      {"plyx docker images --type ", {"APP", "NOTEBOOK", "OTHER"}},
      {"plyx help e", {"edit", "environment", "exit-codes", "export"}},
      {"plyx get job job-1 --log ", {"reads.fq"}},
      {"plyx create app --yaml r", {"reads.fq"}},
      // A value that names no file offers none.
      {"plyx create job --name ", {}},
      {"plyx get job --pro", {"--project"}},
  });
}

TEST_F(CompletionTest, DescriptionsGoWhereTheShellShowsThem) {
  EXPECT_EQ(complete(Shell::Fish, "plyx get job job-1 --task a").out, "align\tAlign reads\n");
  EXPECT_EQ(complete(Shell::Zsh, "plyx get app b").out, "bwa\\:1.0:app-1 aligner\n");
}

// Without a platform to ask, the shells get nothing: no file names instead, no message.
TEST_F(CompletionTest, AnUnreachableOrSlowPlatformLeavesTheShellQuiet) {
  platform->delayRoute("GET", ".*", 3000);
  for (Shell shell : {Shell::Bash, Shell::Fish}) {
    const RunResult slow = complete(shell, "plyx switch project ");
    EXPECT_THAT(valuesOf(shell, slow.out), IsEmpty()) << shellName(shell);
    EXPECT_EQ(slow.err, "") << shellName(shell);
  }
  platform.reset();
  for (Shell shell : kShells) {
    const RunResult unreachable = complete(shell, "plyx get job ");
    EXPECT_THAT(valuesOf(shell, unreachable.out), IsEmpty()) << shellName(shell);
    EXPECT_EQ(unreachable.err, "") << shellName(shell);
    // What the tree alone declares still comes.
    EXPECT_EQ(valuesOf(shell, complete(shell, "plyx get job --status S").out),
              std::vector<std::string>{"Succeeded"});
  }
}

const std::vector<std::string> kAliceProjects = sorted({"genomics", "基因组", "old-data", "twin"});

// A newcomer's first TAB after `config add`: no run has cached a token yet, so completion asks
// for one as a command would, once, and caches it for the next TAB, wherever the secret is
// kept; a secret from the environment leaves no token on disk, so every TAB asks again.
TEST_F(CompletionTest, TheFirstTabAfterConfigAddOffersNames) {
  ConnectProxy proxy;
  const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.port());
  const std::vector<std::string> accessKey = {"-a", kAccessKey, "-s", kSecretKey};
  struct FirstTab {
    std::string about;
    std::vector<std::string> settings;
    std::map<std::string, std::string> env;
    bool cached;
    bool proxied;
  };
  const std::vector<FirstTab> cases = {
      {"access key pair", accessKey, {}, true, false},
      {"password", {"-u", "bob", "-w", "Test-Passw0rd", "-d", "test-domain"}, {}, true, false},
      {"secret key from the environment", accessKey, {{"PLYX_SK", kSecretKey}}, false, false},
      {"encrypted proxy", {"-a", kAccessKey, "-s", kSecretKey, "-p", proxyAddress}, {}, true, true},
  };
  for (const auto& c : cases) {
    for (Shell shell : kShells) {
      configureAfresh(c.settings);
      for (int tab = 1; tab <= 2; ++tab) {
        SCOPED_TRACE(shellName(shell) + ", " + c.about + ", TAB " + std::to_string(tab));
        platform->clearRequests();
        const std::size_t tunnels = proxy.requestLines().size();
        const RunResult result = complete(shell, "plyx switch project ", c.env);
        EXPECT_EQ(valuesOf(shell, result.out), kAliceProjects);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(requestsTo("POST", kTokenRequestPath).size(), tab == 1 || !c.cached ? 1u : 0u);
        EXPECT_THAT(cacheFiles(), SizeIs(c.cached ? 1 : 0));
        EXPECT_EQ(proxy.requestLines().size() > tunnels, c.proxied);
      }
    }
  }
}

// A token request that fails is not made again on the same key press (a command would try a
// busy or dropped one three times), nothing is cached and nothing shows.
TEST_F(CompletionTest, AFailedTokenRequestIsMadeOnceAndShowsNothing) {
  const std::vector<std::pair<std::string, std::function<void()>>> failures = {
      {"refused",
       [&] { platform->failRoute("POST", kTokenRequestPath, 401, R"({"error":"denied"})"); }},
      {"busy", [&] { platform->failRoute("POST", kTokenRequestPath, 503, ""); }},
      {"dropped", [&] { platform->dropRoute("POST", kTokenRequestPath); }},
  };
  for (const auto& [about, fail] : failures) {
    platform->resetFaults();
    fail();
    for (Shell shell : kShells) {
      SCOPED_TRACE(shellName(shell) + ", " + about);
      for (const auto& entry : cacheFiles()) std::filesystem::remove(entry);
      platform->clearRequests();
      const RunResult result = complete(shell, "plyx switch project ");
      EXPECT_THAT(valuesOf(shell, result.out), IsEmpty());
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(requestsTo("POST", kTokenRequestPath).size(), 1u);
      EXPECT_EQ(requestsTo("GET", ".*").size(), 0u);
      EXPECT_THAT(cacheFiles(), IsEmpty());
    }
  }
}

// Completion opens the key material a command set up, and only that: key material that is
// gone is not made afresh, a key-manager file that does not read stays as it is and its
// complaint does not reach the shell as a candidate. No token request goes out without the
// secret.
TEST_F(CompletionTest, KeyMaterialThatCannotBeOpenedMeansNoNamesAndNoChange) {
  const std::string vok = plyx.home() + "/.vok";
  const auto contents = [&] {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(vok, error), end; !error && it != end;
         it.increment(error)) {
      found.push_back(it->path().string() + " " + readFileText(it->path().string()));
    }
    return found;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> damages = {
      {"removed", [&] { std::filesystem::remove_all(vok); }},
      {"key-manager file not JSON",
       [&] { std::ofstream(vok + "/config/key_manager.json") << "not json"; }},
  };
  for (const auto& [about, damage] : damages) {
    SCOPED_TRACE(about);
    configureAfresh({"-a", kAccessKey, "-s", kSecretKey});
    damage();
    const auto before = contents();
    platform->clearRequests();
    const RunResult result = complete(Shell::Bash, "plyx switch project ");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(platform->requests().size(), 0u);
  }
}

// A cached token the platform refuses is renewed as a command renews it, with the one token
// request of the key press, and the fresh token replaces it in the cache.
TEST_F(CompletionTest, ARefusedCachedTokenIsRenewedOnce) {
  ASSERT_THAT(cacheFiles(), SizeIs(1));
  const std::string stale = readFileText(cacheFiles().front().string());
  platform->revokeTokens();
  const RunResult result = complete(Shell::Bash, "plyx switch project ");
  EXPECT_EQ(valuesOf(Shell::Bash, result.out), kAliceProjects);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requestsTo("POST", kTokenRequestPath).size(), 1u);
  EXPECT_EQ(requestsTo("GET", kProjectsPath).size(), 2u);
  ASSERT_THAT(cacheFiles(), SizeIs(1));
  EXPECT_NE(readFileText(cacheFiles().front().string()), stale);
}

// The shell waits with the user at the keyboard: however the platform drags, the answer comes
// within completion's patience (1.5 s), empty and without a word, and a busy platform is
// asked once. The bound leaves room for a loaded machine, not for the 3.2 s of four lists
// each 0.8 s late, nor for the 4 s of a body that comes a byte every 0.1 s.
TEST_F(CompletionTest, ASlowOrBusyPlatformCostsTheShellLittleTimeAndOneRequest) {
  // A third active project besides the current one: `import app` reads the project list and
  // the apps of each other active project, four lists one after the other.
  auto document = platform->state().seed();
  auto extra = document["projects"][0];
  extra["id"] = "p-6";
  extra["name"] = "proteomics";
  document["projects"].push_back(extra);
  platform->state().reset(document);
  struct Drag {
    std::string about;
    std::string line;
    std::function<void()> fault;
    std::size_t listRequests;  // 0: as many as the time allows
  };
  const std::vector<Drag> drags = {
      {"every list 0.8 s late", "plyx import app ", [&] { platform->delayRoute("GET", ".*", 800); },
       0},
      {"a body that trickles", "plyx switch project ",
       [&] {
         platform->addFault({.method = "GET",
                             .pathPattern = kProjectsPath,
                             .action = emulator::FaultAction::Trickle,
                             .status = 200,
                             .body = R"({"total":1,"projects":[{"name":"late"}]})",
                             .delayMs = 100});
       },
       0},
      {"busy", "plyx switch project ",
       [&] { platform->failRoute("GET", kProjectsPath, 503, R"({"error_msg":"busy"})"); }, 1},
  };
  // zsh's first run in a home writes its completion dump, which takes seconds of its own.
  for (Shell shell : kShells) complete(shell, "plyx ge");
  for (const auto& drag : drags) {
    platform->resetFaults();
    drag.fault();
    for (Shell shell : kShells) {
      SCOPED_TRACE(shellName(shell) + ", " + drag.about);
      platform->clearRequests();
      const auto start = std::chrono::steady_clock::now();
      const RunResult result = complete(shell, drag.line);
      EXPECT_THAT(std::chrono::steady_clock::now() - start, Lt(2500ms));
      EXPECT_THAT(valuesOf(shell, result.out), IsEmpty());
      EXPECT_EQ(result.err, "");
      if (drag.listRequests > 0) {
        EXPECT_EQ(requestsTo("GET", kProjectsPath).size(), drag.listRequests);
      }
    }
  }
}

}  // namespace
}  // namespace plyx::test
