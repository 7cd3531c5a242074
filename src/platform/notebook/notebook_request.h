#pragma once

#include <string>
#include <vector>

#include "platform/notebook/notebook_records.h"

namespace plyx::platform {

// Error style: the checks throw runtime::CommandError with the message the command shows
// (the flavour failures are logged first); nothing here sends anything.

/// Every piece of the ";"-separated storage list, empty ones included, in order.
std::vector<NotebookStorage> getStorages(const std::string& path);

struct StorageCount {
  int currentProject = 0;  ///< folders of the current project
  int references = 0;      ///< folders of other projects
};

/// Storages with an empty path are not counted; "<project>:<folder>" counts for the current
/// project only when the project part is exactly its name.
StorageCount getStorageCount(const std::string& currentProjectName,
                             const std::vector<NotebookStorage>& storages);

/// "PY3" (the built-in image) or "<project>/<image>:<tag>" of the image catalogue.
NotebookImage getNotebookImage(const std::string& image, const std::string& currentProjectName);

/// "cpu:gpu:memory[:cpu_type[:gpu_type]]"; the CPU type defaults to "X86", the GPU type to
/// none.
FlavorInfo getFlavor(const std::string& flavor);

/// The typed flags of `create notebook`.
struct NotebookSpec {
  std::string name;
  std::string storagePath;
  std::string flavor;
  std::string image;
  std::string description;
};

/// The creation request, checked in the order storages, image, flavour.
CreateNotebookReq formatCreateNotebookReq(const NotebookSpec& spec,
                                          const std::string& currentProjectName);

}  // namespace plyx::platform
