#include "cli/completion.h"

#include <functional>
#include <sstream>

#include "cli/command.h"

namespace plyx::cli {
namespace {

void forEachNode(const Command& node, const std::function<void(const Command&)>& visit) {
  visit(node);
  for (const auto* child : node.sortedChildren()) forEachNode(*child, visit);
}

// Path below the root ("get job"), the key the bash tables use.
std::string key(const Command& node) {
  const std::string path = node.path();
  const auto space = path.find(' ');
  return space == std::string::npos ? "" : path.substr(space + 1);
}

std::string singleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string flagWords(const Command& node, bool valuesOnly) {
  std::string words;
  for (const auto& flag : node.flags()) {
    if (valuesOnly && flag.type == FlagType::Bool) continue;
    words += " --" + flag.name;
    if (flag.shorthand) words += std::string(" -") + flag.shorthand;
  }
  return words.empty() ? "" : words.substr(1);
}

}  // namespace

std::string bashCompletion(const Command& root) {
  std::ostringstream children, words, flags, valueFlags;
  forEachNode(root, [&](const Command& node) {
    const std::string k = key(node);
    std::string childWords;
    for (const auto* child : node.sortedChildren()) {
      const std::string childKey = key(*child);
      children << "    " << singleQuoted(k + "|" + child->word()) << ") echo "
               << singleQuoted(childKey) << " ;;\n";
      for (const auto& alias : child->spec().aliases) {
        children << "    " << singleQuoted(k + "|" + alias) << ") echo " << singleQuoted(childKey)
                 << " ;;\n";
      }
      childWords += " " + child->word();
    }
    if (!childWords.empty()) {
      words << "    " << singleQuoted(k) << ") echo " << singleQuoted(childWords.substr(1))
            << " ;;\n";
    }
    flags << "    " << singleQuoted(k) << ") echo " << singleQuoted(flagWords(node, false))
          << " ;;\n";
    valueFlags << "    " << singleQuoted(k) << ") echo " << singleQuoted(flagWords(node, true))
               << " ;;\n";
  });

  std::ostringstream out;
  out << "# bash completion for plyx\n"
      << "__plyx_child() {\n  case \"$1|$2\" in\n" << children.str()
      << "    *) return 1 ;;\n  esac\n}\n"
      << "__plyx_words() {\n  case \"$1\" in\n" << words.str() << "  esac\n}\n"
      << "__plyx_flags() {\n  case \"$1\" in\n" << flags.str() << "  esac\n}\n"
      << "__plyx_value_flags() {\n  case \"$1\" in\n" << valueFlags.str() << "  esac\n}\n"
      << R"SH(_plyx() {
  local cur="${COMP_WORDS[COMP_CWORD]}" path="" skip=0 i w next
  for ((i = 1; i < COMP_CWORD; i++)); do
    w="${COMP_WORDS[i]}"
    if ((skip)); then skip=0; continue; fi
    case "$w" in
      --) break ;;
      --*=*) continue ;;
      -*)
        [[ " $(__plyx_value_flags "$path") " == *" $w "* ]] && skip=1
        continue ;;
    esac
    next=$(__plyx_child "$path" "$w") && path="$next"
  done
  if [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "$(__plyx_flags "$path")" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$(__plyx_words "$path")" -- "$cur"))
  fi
}
complete -o default -F _plyx plyx
)SH";
  return out.str();
}

std::string zshCompletion(const Command& root) {
  // zsh runs the bash completion function through its bash compatibility layer, so both
  // shells complete from the same tables.
  return "#compdef plyx\n"
         "autoload -U +X compinit && compinit\n"
         "autoload -U +X bashcompinit && bashcompinit\n" +
         bashCompletion(root);
}

std::string fishCompletion(const Command& root) {
  std::ostringstream out;
  out << "# fish completion for plyx\n"
      << "complete -c plyx -f\n";
  forEachNode(root, [&](const Command& node) {
    // A node is current when its own words have been typed and none of its children's.
    std::string condition;
    if (node.isRoot()) {
      condition = "__fish_use_subcommand";
    } else {
      for (const Command* n = &node; !n->isRoot(); n = n->parent()) {
        std::string alternatives = n->word();
        for (const auto& alias : n->spec().aliases) alternatives += " " + alias;
        condition = "__fish_seen_subcommand_from " + alternatives +
                    (condition.empty() ? "" : "; and " + condition);
      }
      if (node.isGroup()) {
        std::string childWords;
        for (const auto* child : node.sortedChildren()) {
          childWords += " " + child->word();
          for (const auto& alias : child->spec().aliases) childWords += " " + alias;
        }
        condition += "; and not __fish_seen_subcommand_from" + childWords;
      }
    }
    for (const auto* child : node.sortedChildren()) {
      out << "complete -c plyx -n " << singleQuoted(condition) << " -a " << child->word()
          << " -d " << singleQuoted(child->spec().shortText) << "\n";
    }
    for (const auto& flag : node.flags()) {
      out << "complete -c plyx -n " << singleQuoted(condition) << " -l " << flag.name;
      if (flag.shorthand) out << " -s " << flag.shorthand;
      if (flag.type != FlagType::Bool) out << " -r";
      out << " -d " << singleQuoted(flag.help) << "\n";
    }
  });
  return out.str();
}

}  // namespace plyx::cli
