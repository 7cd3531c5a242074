#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "vok/process_lock.h"
#include "vok/root_key_updater.h"

namespace vok {

using RenameList = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;

/// Records the renames that switch to a new key set. Written once every new file is staged
/// and synced; its presence means "finish these renames".
void CommitJournal(const std::filesystem::path& journal, const RenameList& renames);

/// Performs the renames of a committed journal whose source still exists, then removes the
/// journal. Call with the key store lock held.
void FinishJournal(const std::filesystem::path& journal);

/// The name a new file is staged under beside the live file it will replace.
std::filesystem::path StagedName(const std::filesystem::path& live);

/// After a crash: finishes a committed switch, or removes files staged for a switch that was
/// never committed. Takes the key store lock only when there is something to do.
void RecoverInterruptedRotation(const StorePaths& paths,
                                const std::vector<std::filesystem::path>& liveFiles);

/// Takes the key store lock (waiting) and finishes a switch a crashed process left committed.
ProcessLock LockStore(const StorePaths& paths);

}  // namespace vok
