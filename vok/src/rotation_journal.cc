/*
 * Makes a switch across several files survivable. CommitJournal records staged-to-live renames in
 * one atomically written journal. FinishJournal replays the renames whose staged file still exists
 * and then deletes the journal. LockStore takes the store's process lock and completes any
 * leftover journal before returning, so a lock holder always finds a finished switch.
 */
#include "vok/rotation_journal.h"

#include <unistd.h>

#include "vok/error.h"
#include "vok/file_util.h"

namespace vok {
namespace fs = std::filesystem;

void CommitJournal(const fs::path& journal, const RenameList& renames) {
  // NUL separates the paths: it is the one byte no path can contain.
  std::string text;
  for (const auto& [from, to] : renames) {
    text += from.string() + '\0' + to.string() + '\0';
  }
  WriteFileAtomic(journal, text);
}

void FinishJournal(const fs::path& journal) {
  std::string text = ReadWholeFile(journal);
  std::vector<std::string> parts;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos)
      throw Error("rotation journal " + journal.string() + " is malformed");
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() % 2 != 0) throw Error("rotation journal " + journal.string() + " is malformed");
  for (size_t i = 0; i < parts.size(); i += 2) {
    // Pairs whose staged file is gone are skipped, so a replay can run again after a partial one.
    if (PathExists(parts[i])) DurableRename(parts[i], parts[i + 1]);
  }
  ::unlink(journal.c_str());
}

fs::path StagedName(const fs::path& live) {
  return fs::path(live.string() + ".rotating");
}

void RecoverInterruptedRotation(const StorePaths& paths, const std::vector<fs::path>& liveFiles) {
  auto anyStaged = [&] {
    for (const auto& live : liveFiles) {
      if (PathExists(StagedName(live))) return true;
    }
    return false;
  };
  if (!PathExists(paths.journal) && !anyStaged()) return;
  // Under the lock no rotation is staging, so what is left over is an orphan.
  ProcessLock lock = LockStore(paths);
  // Staged files found without a journal were never committed, so they are deleted rather than
  // renamed.
  for (const auto& live : liveFiles) ::unlink(StagedName(live).c_str());
}

ProcessLock LockStore(const StorePaths& paths) {
  ProcessLock lock = ProcessLock::Acquire(paths.ksProcLocker);
  if (PathExists(paths.journal)) FinishJournal(paths.journal);
  return lock;
}

}  // namespace vok
