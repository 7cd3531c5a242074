// Waiting for jobs to end: `wait job` and `create job --wait`.
#include "commands/job_wait.h"

#include <algorithm>
#include <ostream>

#include "cli/exit_error.h"
#include "cli/options.h"
#include "commands/completion_names.h"
#include "commands/outage_watch.h"
#include "platform/job/job_wait.h"
#include "platform/job/job_wait_round.h"
#include "platform/transient_call_error.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/duration_text.h"
#include "util/pause.h"

namespace plyx::commands {

namespace {

// The exit status when the timeout runs out before every job has ended.
constexpr int kTimedOutStatus = 2;

struct WaitJobOptions {
  std::string timeout;
};

// At least one id is required; a bad --timeout is reported here, before any status is read.
void checkWaitJob(cli::Invocation& inv, const WaitJobOptions& o) {
  if (inv.args().empty()) {
    cli::failWithUsage(inv.command(), "wait job needs at least one job id", runtime::Logged::no);
  }
  waitTimeout(inv, o.timeout);
}

void waitJob(cli::Invocation& inv, const WaitJobOptions& o) {
  // The timeout text is parsed again here; checkWaitJob has already refused bad text.
  waitForJobs(inv, inv.args(), waitTimeout(inv, o.timeout));
}

// Truncated to whole seconds for the progress lines.
std::chrono::seconds elapsedSince(const runtime::Context& ctx,
                                  std::chrono::system_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::seconds>(ctx.now() - start);
}

}  // namespace

// Empty text means no bound and gives nullopt; text that does not parse ends the command with a
// usage message, so a returned value always holds a duration.
std::optional<std::chrono::seconds> waitTimeout(const cli::Invocation& inv,
                                                const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto timeout = util::parseDuration(text);
  if (!timeout) {
    cli::failWithUsage(inv.command(), "invalid --timeout \"" + text + "\", example: 90s, 2h, 1h30m",
                       runtime::Logged::no);
  }
  return timeout;
}

// Rounds of status reads continue until every job has ended, with pauses between them from the
// backoff or the outage watch, and every pause is bounded by the deadline. Unknown jobs are
// collected in problems. The command exits with status 2 on a timeout, with status 1 when some job
// did not succeed, and returns normally when all succeeded.
void waitForJobs(cli::Invocation& inv, const std::vector<std::string>& ids,
                 std::optional<std::chrono::seconds> timeout) {
  const auto& ctx = inv.context();
  const auto start = ctx.now();
  platform::JobWait wait(ids);
  std::string problems;
  // Every pause of the wait ends by the timeout, the client's pauses before another attempt
  // (a Retry-After) as well as the polls' own: one that would end later ends the wait there.
  std::optional<util::PauseDeadline> deadline;
  if (timeout) deadline.emplace(start + *timeout, ctx.now);
  // Lists the ids still pending, joined by ", "; it reads *timeout, so it runs only when a timeout
  // was given.
  const auto timedOut = [&] {
    std::string waiting;
    for (const auto& id : wait.pending()) waiting += (waiting.empty() ? "" : ", ") + id;
    return runtime::ExitRequest(kTimedOutStatus, problems + "Error: waited " +
                                                     util::durationText(*timeout) +
                                                     ", job(s) not ended: " + waiting + "\n");
  };
  const auto readStatus = [&](const std::string& id) { return platform::getJobStatus(ctx, id); };
  // A missing status marks the job as absent; a changed status goes to the terminal's standard
  // error with the time elapsed; an ended job prints "id status" on standard output.
  const auto tell = [&](const platform::JobWaitNews& news) {
    if (!news.status) {
      problems += "Error: job " + news.id + " does not exist\n";
      return;
    }
    if (ctx.errTerminal && news.changed) {
      *ctx.errTerminal << "job " << news.id << ": " << *news.status << " ("
                       << util::durationText(elapsedSince(ctx, start)) << ")" << std::endl;
    }
    if (news.ended) inv.out() << news.id << " " << *news.status << std::endl;
  };
  platform::PollBackoff backoff;
  // Without a --timeout, which bounds an outage as it bounds the wait, a long silence does.
  OutageWatch outage(
      ctx, timeout ? std::nullopt
                   : std::optional<std::chrono::milliseconds>(platform::longestSilence()));
  try {
    while (true) {
      std::optional<std::chrono::milliseconds> outagePause;
      try {
        wait.readRound(readStatus, tell);
        outage.answered();
      } catch (const platform::TransientCallError& failure) {
        outagePause = outage.failed(failure, problems);
      }
      // Checked before pausing, so no pause follows the last read.
      if (wait.done()) break;
      auto pauseFor = outagePause ? *outagePause : backoff.next();
      if (deadline) {
        // The last pause ends at the timeout itself, and one more read follows it.
        const std::chrono::milliseconds left = deadline->timeLeft();
        // When the timeout runs out between rounds, the wait ends with status 2.
        if (left.count() <= 0) throw timedOut();
        pauseFor = std::min(pauseFor, left);
      }
      util::pause(pauseFor);
    }
  } catch (const util::DeadlineReached&) {
    throw timedOut();
  }
  // Every job has ended, but when any of them failed or was missing the exit status is 1, with the
  // collected problems as its message.
  if (!wait.allSucceeded()) throw runtime::ExitRequest(1, problems);
}

cli::CommandSpec waitJobCommand() {
  return cli::withOptions<WaitJobOptions>(
      {.parent = "wait",
       .use = "job <job-id>... [flags]",
       .shortText = "wait until jobs end; status 0 when all succeeded",
       .args = cli::anyArgs(),
       .argValues = {cli::namesOf(names::kJob)},
       .projectFlag = true,
       .needsCurrentProject = true,
       .needsToken = true},
      {cli::text(&WaitJobOptions::timeout, "timeout", 0,
                 "longest time to wait, example: 90s, 2h, 1h30m (status 2 when it runs out)")},
      waitJob, checkWaitJob);
}

}  // namespace plyx::commands
