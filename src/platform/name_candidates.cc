/*
 * Turns the platform's list calls into shell completion candidates, each a value with a short
 * description. Each public function makes its list calls through the context and copies a name or
 * id, plus a few descriptive fields, out of each row. described joins those fields with blanks.
 * Apps and workflows are offered twice, by id and as name:version. referencesElsewhere repeats
 * that lookup for the other active projects and keeps only the name:version form, with the project
 * name appended.
 */
#include "platform/name_candidates.h"

#include "config/user_config.h"
#include "platform/app/app_calls.h"
#include "platform/archive/archive_calls.h"
#include "platform/data_job/data_job_calls.h"
#include "platform/image/image_calls.h"
#include "platform/job/job_calls.h"
#include "platform/label/label_calls.h"
#include "platform/notebook/notebook_calls.h"
#include "platform/project/project_lookup.h"
#include "platform/workflow/workflow_calls.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

// Words joined by blanks, the empty ones left out.
std::string described(std::initializer_list<std::string> words) {
  std::string text;
  // Example: {"abc", "", "on"} gives "abc on"; a blank is added only once text holds a word, so
  // none leads and none doubles.
  for (const auto& word : words) {
    if (word.empty()) continue;
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// An app or workflow of a list, as its id and as "name:version".
template <class Item>
void addToolReferences(std::vector<NameCandidate>& out, const std::vector<Item>& items) {
  for (const auto& item : items) {
    // Example: name "train" and version "2" give "train:2", described by the id and summary, and
    // the id itself is then described by "train:2".
    const std::string reference = item.Name + ":" + item.Version;
    out.push_back({reference, described({item.Id, item.Summary})});
    out.push_back({item.Id, reference});
  }
}

// Rows of a list with an id and a name, described by the name and the status.
template <class Item>
std::vector<NameCandidate> idsOf(const std::vector<Item>& items) {
  std::vector<NameCandidate> out;
  // Each row is offered by its id and described by name and status, such as "job-a RUNNING" when
  // both are set.
  for (const auto& item : items) out.push_back({item.Id, described({item.Name, item.Status})});
  return out;
}

// The current project's images, each as `name` gives it, described by type and chip type.
template <class Name>
std::vector<NameCandidate> imagesNamed(const runtime::Context& ctx, Name name) {
  std::vector<NameCandidate> out;
  // Always reads the current project's list, with the last two arguments left empty; the caller's
  // name function alone decides the offered text.
  const auto list = getImageListResponse(ctx, ctx.settings.CurrentProjectId, "", "");
  for (const auto& image : list.ImageList) {
    out.push_back({name(image), described({image.Type, image.ChipType})});
  }
  return out;
}

}  // namespace

std::vector<NameCandidate> projectNames(const runtime::Context& ctx) {
  std::vector<NameCandidate> out;
  // Every project in the list is offered, whatever its status; the description starts with the
  // status.
  for (const auto& project : getProjectListResponse(ctx).List) {
    out.push_back({project.ProjectName, described({project.Status, project.Description})});
  }
  return out;
}

std::vector<NameCandidate> appReferences(const runtime::Context& ctx,
                                         const std::string& projectId) {
  std::vector<NameCandidate> out;
  // An empty option set is passed, so the apps are whatever listApps returns by default.
  addToolReferences(out, listApps(ctx, projectId, {}).Apps);
  return out;
}

std::vector<NameCandidate> workflowReferences(const runtime::Context& ctx,
                                              const std::string& projectId) {
  std::vector<NameCandidate> out;
  addToolReferences(out, listWorkflows(ctx, projectId, {}).Workflows);
  return out;
}

std::vector<NameCandidate> referencesElsewhere(
    const runtime::Context& ctx,
    std::vector<NameCandidate> (*references)(const runtime::Context&, const std::string&)) {
  std::vector<NameCandidate> out;
  for (const auto& project : getProjectListResponse(ctx).List) {
    // Makes one list call for each other project whose status is exactly "ACTIVE"; the current
    // project is left out.
    if (project.ProjectId == ctx.settings.CurrentProjectId || project.Status != "ACTIVE") continue;
    for (auto& candidate : references(ctx, project.ProjectId)) {
      // Only the "name:version" form; an id is imported as "id:project" alike.
      if (candidate.value.find(':') == std::string::npos) continue;
      // Example: "train:2" from the project "lab" becomes "train:2:lab" and keeps its description.
      out.push_back({candidate.value + ":" + project.ProjectName, candidate.description});
    }
  }
  return out;
}

std::vector<NameCandidate> jobIds(const runtime::Context& ctx) {
  // At most kCandidateRows jobs are asked for, so an older job may not be offered.
  return idsOf(listJobs(ctx, {.limit = kCandidateRows}).Jobs);
}

std::vector<NameCandidate> taskNames(const runtime::Context& ctx, const std::string& jobId) {
  std::vector<NameCandidate> out;
  const JobDetail job = getJobDetail(ctx, jobId);
  // A job with no task list yields no candidates rather than failing; each task is described by
  // its display name.
  for (const auto& task : job.Tasks.value_or(std::vector<JobWorkflowTask>{})) {
    out.push_back({task.TaskName, task.DisplayName});
  }
  return out;
}

std::vector<NameCandidate> notebookIds(const runtime::Context& ctx) {
  // Notebooks are read without a row limit, unlike jobs, data jobs and archives.
  return idsOf(listNotebooks(ctx).Notebooks);
}

std::vector<NameCandidate> dataJobIds(const runtime::Context& ctx) {
  return idsOf(listDataJobs(ctx, {.limit = kCandidateRows}).DataJobs);
}

std::vector<NameCandidate> archiveIds(const runtime::Context& ctx) {
  std::vector<NameCandidate> out;
  // Archives come from the Backups field and are described by name and type.
  for (const auto& archive : listArchives(ctx, {.limit = kCandidateRows}).Backups) {
    out.push_back({archive.Id, described({archive.Name, archive.Type})});
  }
  return out;
}

std::vector<NameCandidate> imageNames(const runtime::Context& ctx) {
  return imagesNamed(ctx, [](const Images& image) { return image.Name; });
}

std::vector<NameCandidate> imageReferences(const runtime::Context& ctx) {
  const std::string& current = ctx.settings.CurrentProjectName;
  return imagesNamed(ctx, [&current](const Images& image) {
    // An image with no source project is named under the current project, for example "lab/base";
    // any other image is named under its source, for example "shared/base".
    return (image.SourceProjectName.empty() ? current : image.SourceProjectName) + "/" + image.Name;
  });
}

std::vector<NameCandidate> labelNames(const runtime::Context& ctx) {
  std::vector<NameCandidate> out;
  for (const auto& label : listLabels(ctx).Labels) {
    // Labels are described by their description alone, which may be empty.
    out.push_back({label.Name, label.Description});
  }
  return out;
}

}  // namespace plyx::platform
