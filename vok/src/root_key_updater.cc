#include "vok/root_key_updater.h"

#include <unistd.h>

#include "vok/crypto.h"
#include "vok/file_util.h"
#include "vok/rotation_journal.h"
#include "vok/vok_crypt.h"

namespace vok {
namespace fs = std::filesystem;
namespace {

fs::path WithStamp(const fs::path& path, long long stamp) {
  return fs::path(path.string() + "." + std::to_string(stamp));
}

}  // namespace

bool RootKeyUpdater::Enabled() const {
  try {
    return owner_.keyConfig_.Flag("root_key_update").value_or(false);
  } catch (const Error&) {
    return false;
  }
}

bool RootKeyUpdater::Due() const {
  if (!Enabled() || isUpdating_) return false;
  try {
    auto set = owner_.components_->Read();
    return !set.empty() && NowMillis() - set.front().timestamp > lifeTime_;
  } catch (const Error&) {
    return false;
  }
}

void RootKeyUpdater::Rotate() {
  try {
    if (!Enabled()) return;
    std::lock_guard guard(rotation_mutex_);
    if (isUpdating_ || !Due()) return;
    auto updateLock = ProcessLock::TryAcquire(owner_.paths_.rkcProcLocker);
    if (!updateLock) return;
    isUpdating_ = true;
    try {
      RotateUnderLocks();
    } catch (...) {
      isUpdating_ = false;
      throw;
    }
    isUpdating_ = false;
  } catch (...) {
    // A rotation that cannot finish leaves the current pair in place; the caller goes on.
  }
}

void RootKeyUpdater::RotateUnderLocks() {
  KeyStore& store = *owner_.ksIns_;
  RootKeyComponentFiles& files = *owner_.components_;
  const auto& paths = files.paths();
  ProcessLock storeLock = LockStore(owner_.paths_);
  store.Load();
  auto old = files.Read();
  // Another process may have rotated between the check and the lock.
  if (NowMillis() - old.front().timestamp <= lifeTime_) return;

  for (const auto& path : paths) CopyFile(path, WithStamp(path, old.front().timestamp));
  Step(RotationStep::kBackedUp);

  auto keys = store.LoadAll();
  if (!keys || keys->empty()) return;
  std::vector<std::string> plains;
  for (const auto& key : *keys) plains.push_back(owner_.DecryptByRootKeyNoRotate(key.value));

  // Everything new is built in memory and staged beside the live files; the live files are
  // untouched until the journal is committed.
  int iterations = owner_.IterationCount();
  auto fresh = GenerateComponentSet(paths.size(), files.component_len());
  RootKey newRoot = BuildRootKey(fresh, iterations);
  RenameList renames;
  try {
    for (size_t i = 0; i < keys->size(); ++i) {
      store.ReplaceValue((*keys)[i].id, owner_.EncryptWithRootKey(plains[i], newRoot, iterations));
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      renames.emplace_back(StagedName(paths[i]), paths[i]);
      WriteStagedFile(renames.back().first, EncodeComponentFile(fresh[i]));
    }
    renames.emplace_back(StagedName(store.keystoreFile()), store.keystoreFile());
    WriteStagedFile(renames.back().first, store.Serialize());
    Step(RotationStep::kStaged);
    CommitJournal(owner_.paths_.journal, renames);
  } catch (...) {
    for (const auto& staged : renames) ::unlink(staged.first.c_str());
    store.Load();
    throw;
  }

  // Committed: the switch is finished now or, after a crash, by the next process that takes
  // the store lock. A failure here is retried the same way instead of undone.
  try {
    Step(RotationStep::kCommitted);
    for (size_t i = 0; i < paths.size(); ++i) {
      DurableRename(renames[i].first, renames[i].second);
      Step(RotationStep::kComponentSwitched);
    }
    DurableRename(renames.back().first, renames.back().second);
    Step(RotationStep::kStoreSwitched);
    ::unlink(owner_.paths_.journal.c_str());
  } catch (...) {
    FinishJournal(owner_.paths_.journal);
  }
  store.Load();
}

}  // namespace vok
