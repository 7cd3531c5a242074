#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

namespace plyx::util {

// Error style: operations that read or write files throw std::system_error carrying the
// operating system's error ("open <path>: <reason>"); unrecoverable failures throw
// FatalError; status questions whose failure is an ordinary answer return it as a value.

/// The current user's home folder: $HOME when set and non-empty, else the password database
/// entry. Throws FatalError when neither is available.
std::string getHomeDir();

/// Whether `path` is a folder (symbolic links followed). A failed status query sets `error`
/// and returns false.
bool isDir(const std::string& path, std::error_code& error);

/// False only when the status query says `path` does not exist; an unreadable path counts as
/// existing so that callers never overwrite what they cannot see.
bool fileExists(const std::string& path);

/// Creates `path` and its missing parents with mode 0700 (they hold settings and secrets)
/// unless `path` exists. Throws FatalError when a folder cannot be created.
void createDirectoryIfNotExist(const std::string& path);

/// std::nullopt when `path` exists and is not a folder; otherwise the reason: the status
/// query's error, or "<path> is a directory ".
std::optional<std::string> isFileExistAndNotFolder(const std::string& path);

/// The whole content of `path`. Throws std::system_error.
std::string readFile(const std::string& path);

/// The whole content of `path` when it is a regular file of at most `maxBytes` bytes. The
/// file is opened without blocking and checked before anything is read, so a FIFO, a device
/// such as /dev/zero or a huge file cannot hang the program or exhaust its memory. Throws
/// std::system_error when it cannot be opened or read, std::runtime_error
/// ("<path> is not a regular file", "<path> is larger than <n> bytes") otherwise.
std::string readRegularFile(const std::string& path, std::size_t maxBytes);

/// Replaces `path` with `bytes` so that readers see either the old or the new file, never a
/// partial one: a temporary file in the same folder, created with `mode` from the start,
/// is written, flushed to disk and renamed over `path`. On failure `path` is untouched and
/// the temporary file removed. Throws std::system_error, whose message names `path` (never
/// the temporary file).
void writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);

/// Removes the temporary files writeFileAtomically leaves behind when a process is killed
/// mid-write (".<name>.tmp-<8 letters or digits>" directly in `folder`) once they are older
/// than `minAge`: a younger one may belong to a writer that is still running. Links and
/// anything else are left alone; failures are ignored.
void removeStaleTemporaries(const std::string& folder,
                            std::chrono::seconds minAge = std::chrono::seconds(60));

/// Clears the group and other permission bits of `path` when any is set and the file is the
/// user's own, without following a link at the name. True when it changed the mode.
bool tightenToOwner(const std::string& path);

/// As writeFileAtomically, but never replaces anything: when `path` exists, nothing is
/// written and std::system_error with std::errc::file_exists is thrown.
void writeNewFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace plyx::util
