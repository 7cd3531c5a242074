/*
 * Serves the help topics that are not commands. A fixed table pairs each topic's word and blurb
 * with a function that builds its text; helpTopic looks a word up in that table and helpTopicNames
 * copies out the words for completion. The environment topic is built on each call from
 * config::environmentSettings, so its list of variables and its column width follow that settings
 * table. The exit-code and job-usage topics are fixed strings returned as they are.
 */
#include "commands/help_topics.h"

#include <algorithm>

#include "config/environment_settings.h"
#include "config/profile.h"

namespace plyx::commands {
namespace {

// Adds spaces up to width. Text already as wide or wider comes back uncut, and the guarded
// subtraction keeps the unsigned difference from wrapping. Example: "PLYX_AK" (7 characters) with
// width 10 gets 3 spaces.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string environmentTopic() {
  const auto& settings = config::environmentSettings();
  // The column width starts at the longer of the project and profile variable names and grows to
  // the longest setting variable. The 3 added after the loop leave at least three spaces before
  // each description; with a longest name of 16 characters the width is 19.
  std::size_t width = std::max(std::string(config::kProjectVariable).size(),
                               std::string(config::kProfileVariable).size());
  for (const auto& setting : settings) width = std::max(width, setting.variable.size());
  width += 3;
  std::string text =
      "Every setting of the settings file (~/.plyx/config.ini) can be given as an environment\n"
      "variable: PLYX_ and the setting's name in upper case with \"-\" as \"_\" (a leading\n"
      "\"plyx-\" dropped). A variable that is set and not empty applies to this run only, over\n"
      "the settings file; a flag of the command wins over both. Nothing is written to the\n"
      "settings file, and a secret given this way is never stored, logged or shown (runs with\n"
      "one keep their token in memory only, without the token cache).\n\n"
      "Variables:\n";
  // One line per setting, in the order environmentSettings gives them, each naming the setting key
  // it stands for and marking a secret one.
  for (const auto& setting : settings) {
    text += "  " + padded(setting.variable, width) + "setting \"" + setting.key + "\"" +
            (setting.secret ? " (secret)" : "") + "\n";
  }
  // The project and profile variables are not in the settings table, so they are appended by hand
  // after it, with the same padding.
  text += "  " + padded(config::kProjectVariable, width) +
          "the current project by name, as --project gives it (the flag wins)\n";
  text += "  " + padded(config::kProfileVariable, width) +
          "the profile to use, as --profile gives it (the flag wins)\n";
  text +=
      "\nProfiles: besides [common], the settings file may hold one section per account,\n"
      "such as [work]. --profile NAME (any command) or PLYX_PROFILE=NAME chooses one: the keys\n"
      "its section holds win over those of [common] (a key it holds empty, too), the rest come\n"
      "from [common]; variables and flags still win over both. The credentials are one unit:\n"
      "a profile that holds any of ak, sk, user-name, password and domain-name takes all of\n"
      "them from its own section and none from [common], and one that holds only part of a\n"
      "sign-in (ak without sk, a user name without password or domain name) is an error\n"
      "naming the profile and the missing key, status 1, before anything is sent. PLYX_AK and\n"
      "the other credential variables still replace single keys of the run. A name the\n"
      "settings file has no section for is an error (status 1, nothing sent), except for\n"
      "config add, which makes the section. With a profile, config add, config clear and\n"
      "switch project change that section only (secrets encrypted as in [common]); config\n"
      "clear without one deletes the whole file, and config clear --key KEY deletes one key of\n"
      "the section in use. Names are letters, digits, \".\", \"_\" and \"-\". Each account\n"
      "keeps its own cached token.\n"
      "\nconfig view prints the settings in effect, one per line: the setting's name, its\n"
      "value and where it came from (flag, environment, profile, common or default),\n"
      "separated by tabs. The first line is \"profile\"; the settings follow in the order of\n"
      "the settings file, and the last line, \"identity\", names who signs in: \"ak\" and the\n"
      "access key id, or \"user-name\" and the user name, with the source of that key.\n"
      "A secret that is set shows as ****, one that is not as nothing.\n";
  text +=
      "\nPLYX_DEBUG=1 (or true) turns on the request trace as --debug does; --debug=false turns\n"
      "it off again.\n"
      "\nPLYX_MAX_ATTEMPTS (1 to 10, default 3) is how often a read or the token request is\n"
      "sent in all when it meets transient trouble (429, 502, 503, 504, or a connection lost\n"
      "before any answer), with a growing random pause between attempts; 1 turns retries off.\n"
      "The attempts share the time limits of the first, and a limit that ran out is not\n"
      "waited again. Changes are never sent twice.\n"
      "\nFurther variables plyx reads: SSL_CERT_FILE and SSL_CERT_DIR (trusted\n"
      "roots), LANGUAGE, LC_ALL, LC_MESSAGES and LANG (interface language), HOME, and NO_COLOR,\n"
      "which like an output that is not a terminal keeps escape sequences away.\n";
  return text;
}

// Kept as a literal; exitCodesTopic turns it into a std::string so it fits the Topic::text
// signature.
constexpr const char* kExitCodesTopic =
    "Exit statuses of plyx:\n"
    "  0     the command succeeded\n"
    "  1     the command failed: a wrong call, a refused or failed request, an error of the\n"
    "        platform (the reason is on standard error)\n"
    "  2     the program could not start: the settings folder or file, the key material or\n"
    "        the log cannot be used\n"
    "  3     a change was made, but its answer could not be printed in the form asked for\n"
    "        (--jq failed on it, say): the answer is on standard error as JSON; do not make\n"
    "        the change again\n"
    "  130   the command was interrupted (Ctrl-C)\n"
    "\n"
    "Commands that wait for jobs end with:\n"
    "  0     every job succeeded\n"
    "  1     a job failed, was cancelled or does not exist\n"
    "  2     the waiting time (--timeout) ran out before every job ended\n"
    "  4     could not learn the job's state: without --timeout, the platform did not answer\n"
    "        for 15 minutes (the jobs may still be running)\n"
    "\n"
    "Following a task's log (get job <id> --task <name> --follow) ends with:\n"
    "  0     the task succeeded\n"
    "  1     the task failed or was cancelled (its final status, as \"task <name> <STATUS>\",\n"
    "        is the last line on standard error either way), or the job has no such task\n"
    "  4     could not learn the job's state: the platform did not answer for 15 minutes\n"
    "  130   Ctrl-C\n"
    "\n"
    "Both poll on through an outage of the platform (no answer, or 429, 502, 503, 504),\n"
    "further apart up to a minute, noting on standard error when it begins and ends.\n"
    "\n"
    "Data goes to standard output; errors, remarks and progress go to standard error.\n";

// Wraps the fixed text in the function shape Topic::text needs, like jobUsageTopic below.
std::string exitCodesTopic() {
  return kExitCodesTopic;
}

constexpr const char* kJobUsageTopic =
    "get job --usage reports what jobs used, from each job's detail alone: one line per task,\n"
    "one per job and one for the total.\n"
    "\n"
    "  RUNNING           a run lasts from its create time to its finish time, or to now while\n"
    "                    it has none; a run not created yet counts 0. A task's running time\n"
    "                    is the sum of its sub-tasks' runs (its own times when it has none).\n"
    "  CPU CORE-HOURS    the task's \"cpu\" resource (cores, \"2C\") times its running hours\n"
    "  MEMORY GIB-HOURS  the task's \"memory\" resource (\"4G\", taken as GiB) times its hours\n"
    "  GPU-HOURS         the task's \"gpu\" resource times its running hours\n"
    "  EST. COST         with --rates cpu=P,memory=P,gpu=P only: each given price times its\n"
    "                    figure, added up; never shown without rates\n"
    "\n"
    "A figure that cannot be known is \"--\" (empty in CSV, null in JSON and YAML): a time\n"
    "that does not read, or a blank resource (the platform then uses the workflow's or the\n"
    "app's value, which the detail does not show). A cost needs every figure it prices. The\n"
    "lines of a job and the total add up the figures that exist.\n"
    "\n"
    "Without a job id the report covers the job list, with its filters and --all.\n"
    "--output json|yaml writes {\"jobs\": [...], \"total\": {...}}; --output csv writes the\n"
    "table as CSV (RFC 4180) for spreadsheets.\n";

std::string jobUsageTopic() {
  return kJobUsageTopic;
}

// A topic's name pair and a pointer to the function that builds its text, so the environment text
// is only built when that topic is asked for.
struct Topic {
  HelpTopicName name;
  std::string (*text)();
};

// The order here is the order helpTopicNames lists the topics in, and the order helpTopic tries
// them.
const Topic kTopics[] = {
    {{"environment", "the environment variables plyx reads"}, environmentTopic},
    {{"exit-codes", "what each exit status means"}, exitCodesTopic},
    {{"job-usage", "how get job --usage works out its figures"}, jobUsageTopic},
};

}  // namespace

// Compares the whole word exactly and case-sensitively against each entry, so "environment"
// matches and "Environment" or "env" give nullopt.
std::optional<std::string> helpTopic(const std::string& word) {
  for (const Topic& topic : kTopics) {
    if (word == topic.name.word) return topic.text();
  }
  return std::nullopt;
}

// Copies only the word and blurb pointers. They point at string literals, so they stay valid after
// the call.
std::vector<HelpTopicName> helpTopicNames() {
  std::vector<HelpTopicName> names;
  for (const Topic& topic : kTopics) names.push_back(topic.name);
  return names;
}

}  // namespace plyx::commands
