#pragma once

#include <string>
#include <vector>

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// What the shells offer when a command line names something the platform keeps: the names
// and ids of one kind, read with the list calls the commands use, each with a short
// description. Apart from the project names and labels they are those of the current project
// of `ctx`. Every function throws as the call it makes does; completion gives up on any
// failure.

/// A name or id a shell may offer and a few words about what it names.
struct NameCandidate {
  std::string value;
  std::string description;
};

/// How many rows one completion read asks for; the newest come first where the list is sorted.
inline constexpr int kCandidateRows = 100;

std::vector<NameCandidate> projectNames(const runtime::Context& ctx);
/// The apps of the project `projectId`: each as its id and as "name:version".
std::vector<NameCandidate> appReferences(const runtime::Context& ctx, const std::string& projectId);
std::vector<NameCandidate> workflowReferences(const runtime::Context& ctx,
                                              const std::string& projectId);
/// As "name:version:project", the form import takes, for every active project but the
/// current one; `references` is appReferences or workflowReferences.
std::vector<NameCandidate> referencesElsewhere(
    const runtime::Context& ctx,
    std::vector<NameCandidate> (*references)(const runtime::Context&, const std::string&));
std::vector<NameCandidate> jobIds(const runtime::Context& ctx);
/// The tasks of the job `jobId`.
std::vector<NameCandidate> taskNames(const runtime::Context& ctx, const std::string& jobId);
std::vector<NameCandidate> notebookIds(const runtime::Context& ctx);
std::vector<NameCandidate> dataJobIds(const runtime::Context& ctx);
std::vector<NameCandidate> archiveIds(const runtime::Context& ctx);
/// The names of the current project's images.
std::vector<NameCandidate> imageNames(const runtime::Context& ctx);
/// The same images as "<project>/<image>", the form the image commands take.
std::vector<NameCandidate> imageReferences(const runtime::Context& ctx);
std::vector<NameCandidate> labelNames(const runtime::Context& ctx);

}  // namespace plyx::platform
