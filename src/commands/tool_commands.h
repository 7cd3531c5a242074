#pragma once

// Apps and workflows are both tools a project keeps by name and version, and most of their
// commands are the same command with other words: get (list, detail, download, sample),
// create's checks, delete, import and the common steps of edit. Those are written once here,
// driven by a ToolFamily record that carries each family's words and calls; app.cc and
// workflow.cc keep what is theirs alone (reading a definition file for create, edit's
// flags) and their command tables.

#include <functional>
#include <string>
#include <vector>

#include "cli/command_spec.h"
#include "cli/invocation.h"
#include "platform/call.h"
#include "platform/named_reference.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::commands {

/// How a command refuses a malformed reference argument: the words around the argument, and
/// whether the command's usage follows them.
struct ArgumentRefusal {
  platform::Wording words;
  bool withUsage = true;
};

/// The words of `get <noun>` that are the family's own.
struct GetWords {
  std::string argumentCount;         ///< more than one argument, or one with --sample
  ArgumentRefusal badReference;      ///< the argument is no reference
  platform::Wording unresolved;      ///< around a failed name lookup's message
  std::string resolvedRemark;        ///< before the id a name resolved to; empty: not shown
  std::string listedLog;             ///< logged once the list is read; empty: nothing
  platform::ReadWording listRead;    ///< the list read's failures
  platform::ReadWording detailRead;  ///< the one-item read's failures, in get and in edit
  std::string downloadRefused;       ///< a catalogue item asked for with --downloadPath
};

/// The order `delete <noun>` checks its call in, which users see when more than one thing is
/// wrong.
enum class DeleteCheckOrder {
  /// The argument count, the current project, the token, then the reference (apps).
  CountProjectTokenReference,
  /// The current project, the argument count, the reference, then the token (workflows).
  ProjectCountReferenceToken,
};

/// The words and check order of `delete <noun>`.
struct DeleteWords {
  std::string use;
  std::string argumentCount;
  ArgumentRefusal badReference;
  DeleteCheckOrder order;
};

/// The refusals of `create <noun>`'s definition file argument.
struct CreateWords {
  std::string tooManyArguments;
  std::string argumentAndFlag;  ///< a file named both ways
  std::string noDefinition;
};

/// What a family's commands call, each the family's own function of that shape.
template <class List, class Definition>
struct ToolCalls {
  const std::string& (*sample)(const std::string& languageTag);
  List (*readList)(const runtime::Context& ctx, const std::string& projectId,
                   const platform::ReadWording& wording);
  List (*filterByLabel)(List list, const std::string& labelFilter);
  std::string (*renderTable)(const List& list, const std::string& currentProject,
                             const std::string& labelFilter);
  std::string (*resolveId)(const runtime::Context& ctx, const platform::NamedReference& reference);
  Definition (*readDefinition)(const runtime::Context& ctx, const std::string& projectId,
                               const std::string& id, const platform::ReadWording& wording);
  Definition (*downloadable)(Definition definition);
  void (*edit)(const runtime::Context& ctx, const std::string& id, const Definition& definition);
  void (*remove)(const runtime::Context& ctx, const std::string& id);
  std::string (*import)(const runtime::Context& ctx, const std::string& source,
                        const std::string& rename);
  std::string (*renderImport)(const std::string& answer);
};

/// One family of tools: its records (the list, a definition, and a definition file with the
/// definition under the family's key), its words and its calls. Texts that are the same
/// sentence in both families are made from `noun`.
template <class ListRecord, class DefinitionRecord, class FileRecord>
struct ToolFamily {
  using List = ListRecord;
  using Definition = DefinitionRecord;
  using File = FileRecord;

  /// "app", "workflow": the command word, the definition file's key and a download's kind.
  std::string noun;
  std::vector<std::string> aliases;
  /// What the family's names complete to: its own in the current project, and references to
  /// another project's, as `import` takes them.
  cli::NameKind names;
  cli::NameKind namesElsewhere;
  /// The argument form the usage of get and edit shows.
  std::string idUse;
  GetWords get;
  DeleteWords remove;
  CreateWords create;
  std::string renameHelp;
  ToolCalls<List, Definition> calls;
  /// Reads the definition file at `path` for `create <noun>` and registers it with
  /// `description` laid over (when given); returns the new id. Fails with the family's words.
  std::string (*createFromFile)(const cli::Invocation& inv, const std::string& path,
                                const std::string& description);
};

/// The declarations of the commands the families share, with their handlers.
struct SharedToolCommands {
  cli::CommandSpec get;
  cli::CommandSpec create;
  cli::CommandSpec remove;
  cli::CommandSpec import;
};

/// The shared commands of `family`, which must outlive them.
template <class Family>
SharedToolCommands toolCommands(const Family& family);

/// The reference the argument gives; a malformed one ends the command with `refusal` around
/// the argument.
platform::NamedReference argumentReference(const cli::Invocation& inv,
                                           const ArgumentRefusal& refusal);

/// How `edit <noun>` refuses a malformed reference, in its checks and in its run.
ArgumentRefusal editBadReference(const std::string& noun);

/// `edit <noun>` once its flags are checked: the item the argument names (a catalogue item
/// named by name cannot be edited), its definition from the file `yamlPath` or, without one,
/// as the platform keeps it, changed by `applyFlags` and sent back.
template <class Family>
void editTool(cli::Invocation& inv, const Family& family, const std::string& yamlPath,
              const std::function<void(typename Family::Definition&)>& applyFlags);

/// The definition file at `path`, under the key `noun`, read for the run in `ctx` (see
/// platform::readDefinition). A file that cannot be read or decoded ends the command with
/// `failurePrefix` and the file system's or the decoder's words after the path.
template <class Definition>
Definition readToolFile(const runtime::Context& ctx, const std::string& path,
                        const std::string& noun, const std::string& failurePrefix);

}  // namespace plyx::commands
