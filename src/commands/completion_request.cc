#include "commands/completion_request.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/completion.h"
#include "cli/line_completion.h"
#include "commands/completion_names.h"
#include "commands/help_topics.h"
#include "commands/main_command.h"
#include "config/environment_settings.h"
#include "config/user_config.h"
#include "net/http_client.h"
#include "net/token_cache.h"
#include "platform/current_project.h"
#include "platform/name_candidates.h"
#include "platform/token.h"
#include "runtime/context.h"
#include "util/control_characters.h"
#include "vok/envelope.h"
#include "vok/vok_crypt.h"

namespace plyx::commands {
namespace {

using namespace std::chrono_literals;

// A shell waits for the answer with the user at the keyboard: the platform gets this long
// for every name lookup of one answer together, then completion gives up silently.
constexpr auto kCompletionPatience = 1500ms;

// One try, short limits: a lookup that needs a second attempt is already too late.
net::HttpClientOptions quickClientOptions() {
  net::HttpClientOptions options = net::HttpClientOptions::FromEnvironment();
  options.retry.maxAttempts = 1;
  options.limits.connect = 700ms;
  options.limits.tlsHandshake = 500ms;
  options.limits.responseHeaders = 1200ms;
  options.limits.bodyStall = 1s;
  return options;
}

// A proxy stored encrypted is decrypted as a command decrypts it; one that does not decrypt
// means no names rather than a request that goes elsewhere.
std::string proxySetting(const std::string& stored) {
  if (!stored.starts_with(vok::kCipherTextPrefix)) return stored;
  return config::vokCrypt().Decrypt(stored);
}

// What a name lookup runs in: the settings of the line's profile, read without changing
// anything, a client of its own, a token and streams nobody reads. Made on the first lookup,
// so that completing a command word or a flag reads nothing at all.
class LookupSession {
 public:
  explicit LookupSession(std::optional<config::ProfileChoice> profile)
      : profile_(std::move(profile)) {}

  // The context, when the settings name a platform and a token could be had for it.
  runtime::Context* context() {
    if (!prepared_) {
      prepared_ = true;
      prepare();
    }
    return context_.get();
  }

 private:
  void prepare() {
    config::readWithoutChanges(profile_);
    config::applyProcessEnvironment(config::UserConfigIns);
    const std::string proxy = proxySetting(config::UserConfigIns.HttpProxy);
    net::TokenCache::Open(config::paths().tokenCacheDir);
    net::HttpClientOptions options = quickClientOptions();
    options.proxyText = [proxy] { return proxy; };
    client_ = std::make_unique<net::HttpClient>(std::move(options));
    auto context = std::make_unique<runtime::Context>(
        runtime::Context{.settings = config::UserConfigIns,
                         .http = *client_,
                         .in = input_,
                         .out = sink_,
                         .err = sink_,
                         .now = [] { return std::chrono::system_clock::now(); }});
    // The token a command would use: the cached one, else one token request, whose token is
    // cached for later runs as a command caches it. A key press makes that one request at
    // most: one that fails is not repeated, and a token refused after it stays refused.
    platform::askIdentityServiceAtMostOnce();
    platform::getToken(*context);
    context_ = std::move(context);
  }

  std::optional<config::ProfileChoice> profile_;
  bool prepared_ = false;
  std::unique_ptr<net::HttpClient> client_;
  std::istringstream input_;
  std::ostringstream sink_;
  std::unique_ptr<runtime::Context> context_;
};

using Lookup = std::vector<platform::NameCandidate> (*)(const runtime::Context&,
                                                        const cli::PartialLine&);

// The job a line names: --job-id, or else its first argument.
std::string typedJob(const cli::PartialLine& line) {
  const std::string flag = line.flag("job-id");
  if (!flag.empty() || line.args.empty()) return flag;
  return line.args.front();
}

// Which lookup answers a kind of name, and whether it reads the current project (the one
// --project or PLYX_PROJECT names, else the settings'). None for the help topics, which the
// tree answers for.
struct NameSource {
  bool inProject = false;
  Lookup lookUp = nullptr;
};

NameSource nameSource(cli::NameKind kind) {
  using Line = const cli::PartialLine&;
  using Ctx = const runtime::Context&;
  switch (kind) {
    case names::kProject:
      return {false, [](Ctx ctx, Line) { return platform::projectNames(ctx); }};
    case names::kApp:
      return {true, [](Ctx ctx, Line) {
                return platform::appReferences(ctx, ctx.settings.CurrentProjectId);
              }};
    case names::kWorkflow:
      return {true, [](Ctx ctx, Line) {
                return platform::workflowReferences(ctx, ctx.settings.CurrentProjectId);
              }};
    case names::kAppElsewhere:
      return {false, [](Ctx ctx, Line) {
                return platform::referencesElsewhere(ctx, platform::appReferences);
              }};
    case names::kWorkflowElsewhere:
      return {false, [](Ctx ctx, Line) {
                return platform::referencesElsewhere(ctx, platform::workflowReferences);
              }};
    case names::kJob:
      return {true, [](Ctx ctx, Line) { return platform::jobIds(ctx); }};
    case names::kTask:
      return {true, [](Ctx ctx, Line line) {
                const std::string job = typedJob(line);
                return job.empty() ? std::vector<platform::NameCandidate>{}
                                   : platform::taskNames(ctx, job);
              }};
    case names::kNotebook:
      return {true, [](Ctx ctx, Line) { return platform::notebookIds(ctx); }};
    case names::kDataJob:
      return {true, [](Ctx ctx, Line) { return platform::dataJobIds(ctx); }};
    case names::kArchive:
      return {true, [](Ctx ctx, Line) { return platform::archiveIds(ctx); }};
    case names::kImage:
      return {true, [](Ctx ctx, Line) { return platform::imageNames(ctx); }};
    case names::kImageReference:
      return {true, [](Ctx ctx, Line) { return platform::imageReferences(ctx); }};
    case names::kLabel:
      return {false, [](Ctx ctx, Line) { return platform::labelNames(ctx); }};
    case names::kHelpTopic:
      break;
  }
  return {};
}

// `help` takes a topic or the words of a command, one after the other.
std::vector<cli::Candidate> helpWords(const cli::PartialLine& line) {
  std::vector<cli::Candidate> out;
  const cli::Command* node = &line.command->root();
  for (const auto& word : line.args) {
    node = node->findChild(word);
    if (node == nullptr) return out;
  }
  if (line.args.empty()) {
    for (const auto& topic : helpTopicNames()) out.push_back({topic.word, topic.about});
  }
  for (const cli::Command* child : node->sortedChildren()) {
    out.push_back({child->word(), child->spec().shortText});
  }
  return out;
}

// A name the platform sent goes to the shell only when it is one word of printable text;
// its description is shown with control characters made visible.
bool printable(const std::string& value) {
  return !value.empty() && value == util::showControlCharacters(value) &&
         value.find_first_of(" \t") == std::string::npos;
}

std::vector<cli::Candidate> lookUpNames(LookupSession& session, cli::NameKind kind,
                                        const cli::PartialLine& line) {
  if (kind == names::kHelpTopic) return helpWords(line);
  const NameSource source = nameSource(kind);
  if (source.lookUp == nullptr) return {};
  runtime::Context* ctx = session.context();
  if (ctx == nullptr) return {};
  std::string project = line.flag("project");
  if (project.empty()) project = config::projectFromProcessEnvironment().value_or("");
  if (!project.empty()) platform::useProjectForRun(*ctx, project);
  if (source.inProject && ctx->settings.CurrentProjectId.empty()) return {};
  std::vector<cli::Candidate> out;
  for (auto& name : source.lookUp(*ctx, line)) {
    if (!printable(name.value)) continue;
    out.push_back({std::move(name.value), util::showControlCharacters(name.description)});
  }
  return out;
}

cli::LineCompletion completeWords(const std::vector<std::string>& words) {
  const auto root = newMainCommand(config::UserConfig{});
  const std::vector<std::string> typed(words.begin(), words.end() - (words.empty() ? 0 : 1));
  LookupSession session(outlineCommandLine(*root, typed).profile);
  return cli::completeLine(*root, words, [&](cli::NameKind kind, const cli::PartialLine& line) {
    try {
      return lookUpNames(session, kind, line);
    } catch (...) {
      return std::vector<cli::Candidate>{};
    }
  });
}

// Standard output carries the answer alone, so what code below prints on its own while the
// answer is worked out (the protection library reports a key-manager file it cannot read on
// standard output) is dropped, as is anything meant for standard error.
class SilencedStreams {
 public:
  SilencedStreams()
      : out_(std::cout.rdbuf(nullptr)),
        err_(std::cerr.rdbuf(nullptr)),
        log_(std::clog.rdbuf(nullptr)) {}
  ~SilencedStreams() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    std::clog.rdbuf(log_);
  }
  SilencedStreams(const SilencedStreams&) = delete;
  SilencedStreams& operator=(const SilencedStreams&) = delete;

 private:
  std::streambuf* out_;
  std::streambuf* err_;
  std::streambuf* log_;
};

}  // namespace

int answerCompletion(const std::vector<std::string>& words, std::ostream& out) {
  // The answer is worked out beside a watch: a platform that is slow to answer ends the
  // process without a word, as if it had nothing to offer.
  auto answer = std::async(std::launch::async, [&words] {
    const SilencedStreams silenced;
    try {
      return completeWords(words);
    } catch (...) {
      return cli::LineCompletion{};
    }
  });
  if (answer.wait_for(kCompletionPatience) != std::future_status::ready) std::_Exit(0);
  const cli::LineCompletion completion = answer.get();
  if (completion.files) {
    out << cli::kFilesAnswer << "\n";
  }
  for (const auto& candidate : completion.candidates) {
    out << candidate.value;
    if (!candidate.description.empty()) out << "\t" << candidate.description;
    out << "\n";
  }
  out.flush();
  return 0;
}

}  // namespace plyx::commands
