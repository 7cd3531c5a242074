/*
 * Turns the typed flags of `create notebook` into a creation request without sending anything.
 * formatCreateNotebookReq splits the storage list, counts current-project folders against
 * references to other projects and enforces a limit on each, then parses the image and the
 * flavour; the first failing check ends the call with its message. The storage, image and flavour
 * helpers are also callable on their own.
 */
#include "platform/notebook/notebook_request.h"

#include <charconv>
#include <regex>

#include "platform/image/image_reference.h"
#include "platform/key_value_args.h"
#include "runtime/errors.h"

namespace plyx::platform {
namespace {

// Most folders of other projects one notebook may mount.
constexpr int kMaxReferences = 5;
// Most folders of the current project one notebook may mount.
constexpr int kMaxCurrentProjectStorages = 1;
constexpr const char* kSystemImage = "PY3";

// Shown by getFlavor when the flavour text does not match its pattern.
const std::string kFlavorFormat =
    "the flavor format error, the standard format is cpu:gpu:memory[:cpu_type:gpu_type] and the "
    "cpu, gpu, memory can only be numeric type, cpu type can only X86 and ARM, gpu type can only "
    "GPU and Zel5";

/// A field of digits and points as a number; "1.2.3" passes the pattern but not here.
double readQuantity(const std::string& text) {
  double value = 0;
  // from_chars must consume the whole text: for "1.2.3" it reads 1.2 and stops before the second
  // point, so end falls short and the field is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw runtime::CommandError("invalid number \"" + text + "\" in the flavor");
  }
  return value;
}

}  // namespace

std::vector<NotebookStorage> getStorages(const std::string& path) {
  std::vector<NotebookStorage> storages;
  // Empty pieces are kept, so "a;;b" gives three storages, the middle one with an empty path.
  for (auto& piece : splitAll(path, ";")) storages.push_back({.Path = std::move(piece)});
  return storages;
}

StorageCount getStorageCount(const std::string& currentProjectName,
                             const std::vector<NotebookStorage>& storages) {
  StorageCount count;
  for (const auto& storage : storages) {
    if (storage.Path.empty()) continue;
    const auto colon = storage.Path.find(':');
    // "data" (no colon) and "<current>:data" both count for the current project; "other:data"
    // counts as a reference.
    if (colon == std::string::npos || storage.Path.substr(0, colon) == currentProjectName) {
      ++count.currentProject;
    } else {
      ++count.references;
    }
  }
  return count;
}

NotebookImage getNotebookImage(const std::string& image, const std::string& currentProjectName) {
  if (image == kSystemImage) return {.ImageType = "SYSTEM", .Info = {.Profile = kSystemImage}};
  // The pattern only asks for a slash before a colon; parseRepoInfo still decides, and an empty
  // result lands in the same error as a failed match.
  static const std::regex kCatalogueImage("^.+/.+:.+$");
  const auto reference = std::regex_match(image, kCatalogueImage)
                             ? parseRepoInfo(image, currentProjectName)
                             : std::nullopt;
  if (!reference) {
    throw runtime::CommandError(
        "the image format error, the standard format is PY3 or image in current "
        "project(SourceProjectName/ImageName:TagName)");
  }
  return {.ImageType = "CUSTOMER",
          .Info = {.SourceProjectName = reference->projectName,
                   .ImageName = reference->imageName,
                   .ImageTag = reference->tag}};
}

FlavorInfo getFlavor(const std::string& flavor) {
  // Groups 1 to 3 are cpu, gpu and memory, 5 the CPU type and 7 the GPU type; a GPU type can only
  // follow an explicit CPU type, so "4:1:16:ARM:Zel5" matches but "4:1:16:Zel5" does not.
  static const std::regex kFlavor("^([0-9.]+):([0-9.]+):([0-9.]+)(:(X86|ARM)(:(GPU|Zel5))?)?$");
  std::smatch parts;
  if (!std::regex_match(flavor, parts, kFlavor))
    runtime::returnFailure(kFlavorFormat, kFlavorFormat);
  // An unmatched group 7 gives an empty GpuType.
  FlavorInfo info{.Cpu = {readQuantity(parts[1])},
                  .Gpu = {readQuantity(parts[2])},
                  .Memory = {readQuantity(parts[3])},
                  .GpuType = parts[7],
                  .CpuType = parts[5].matched ? parts[5].str() : "X86"};
  // Only an explicit "X86:Zel5" reaches this, since a GPU type requires a CPU type in the pattern.
  if (info.CpuType == "X86" && info.GpuType == "Zel5") {
    runtime::returnFailure("GPU Zel5 is not compatible with CPU X86.",
                           "GPU Zel5 is not compatible with CPU X86.");
  }
  return info;
}

CreateNotebookReq formatCreateNotebookReq(const NotebookSpec& spec,
                                          const std::string& currentProjectName) {
  CreateNotebookReq request{.Description = spec.description,
                            .Storages = getStorages(spec.storagePath),
                            .Name = spec.name};
  const StorageCount count = getStorageCount(currentProjectName, request.Storages);
  // Six folders of other projects, for example, exceed the limit of five and stop the request
  // here.
  if (count.references > kMaxReferences) {
    throw runtime::CommandError(
        "The current bucket reference count is " + std::to_string(count.references) +
        ", but the maximum bucket reference count is " + std::to_string(kMaxReferences) + " ");
  }
  if (count.currentProject > kMaxCurrentProjectStorages) {
    throw runtime::CommandError("Only one item can be referenced in this project directory. ");
  }
  // Image before flavour, so with both wrong the image message is the one shown.
  request.Image = getNotebookImage(spec.image, currentProjectName);
  request.Flavor = getFlavor(spec.flavor);
  return request;
}

}  // namespace plyx::platform
