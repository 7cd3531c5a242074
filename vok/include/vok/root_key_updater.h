#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

namespace vok {

class VokCrypt;

/// Where the shared state and its process locks live, all inside the owner-only work folder.
struct StorePaths {
  std::filesystem::path workDir;
  /// Serialises every change of the key store and the component files.
  std::filesystem::path ksProcLocker;
  /// Held for a whole rotation; a second process skips its rotation meanwhile.
  std::filesystem::path rkcProcLocker;
  /// Present only while a rotation switches files; lets the next process finish the switch.
  std::filesystem::path journal;
};

/// Points of a rotation a test hook can interrupt (by throwing or by ending the process).
enum class RotationStep {
  kBackedUp,           // backups written, nothing else changed
  kStaged,             // new components and key store written under temporary names
  kCommitted,          // journal written: from here on the switch is finished, not undone
  kComponentSwitched,  // one component file replaced (called once per component)
  kStoreSwitched,      // key store replaced, journal not yet removed
};

/// Renews the root key once its component set is older than the configured period. The work
/// keys keep their plain values, so stored secrets stay valid. A rotation is all or nothing:
/// new files are staged first and switched under a journal, so a crash at any point leaves
/// the old pair or (once committed) the new pair, and backups of the old components remain.
class RootKeyUpdater {
 public:
  RootKeyUpdater(VokCrypt& owner, long long lifeTime) : owner_(owner), lifeTime_(lifeTime) {}

  /// Whether rotation is switched on and the components are older than the period.
  bool Due() const;

  /// Rotates when due; never throws, since rotation must not fail the triggering operation.
  void Rotate();

  /// Test seam: called at each RotationStep.
  void SetHook(std::function<void(RotationStep)> hook) { hook_ = std::move(hook); }

  long long lifeTime() const { return lifeTime_; }

 private:
  bool Enabled() const;
  void RotateUnderLocks();
  void Step(RotationStep step) const {
    if (hook_) hook_(step);
  }

  VokCrypt& owner_;
  long long lifeTime_;
  std::atomic<bool> isUpdating_ = false;
  std::mutex rotation_mutex_;
  std::function<void(RotationStep)> hook_;
};

}  // namespace vok
