#include "cli/completion.h"

#include "cli/command.h"
#include "util/text_replace.h"

namespace plyx::cli {
namespace {

// The scripts are written with "PROG" for the program's name and "COMPLETE" and "FILES" for
// the hidden command's words.
std::string filledIn(std::string script, const Command& root) {
  util::replaceAll(script, "COMPLETE", kCompleteCommand);
  util::replaceAll(script, "FILES", kFilesAnswer);
  util::replaceAll(script, "PROG", root.word());
  return script;
}

// bash splits words at the characters of COMP_WORDBREAKS (":" and "=" among them), which
// would cut "name:version" and "--flag=value" apart; the line up to the cursor is split at
// blanks instead, and each candidate is cut to the part bash replaces.
constexpr const char* kBashScript = R"SH(# bash completion for PROG
_PROG() {
  local line="${COMP_LINE:0:COMP_POINT}" word rest c
  local -a words answers
  read -ra words <<< "$line"
  [[ "$line" == *[[:space:]] ]] && words+=("")
  ((${#words[@]} > 1)) || return 0
  word="${words[-1]}"
  rest="$word"
  while [[ "$rest" == *["$COMP_WORDBREAKS"]* ]]; do rest="${rest#*["$COMP_WORDBREAKS"]}"; done
  mapfile -t answers < <(PROG COMPLETE "${words[@]:1}" 2>/dev/null)
  COMPREPLY=()
  if ((${#answers[@]})) && [[ "${answers[-1]}" == "FILES" ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$rest")
    return 0
  fi
  for c in "${answers[@]}"; do
    c="${c%%$'\t'*}"
    COMPREPLY+=("${c:${#word}-${#rest}}")
  done
}
complete -F _PROG PROG
)SH";

// Works as a file of fpath (autoloaded as _PROG) and when sourced.
constexpr const char* kZshScript = R"SH(#compdef PROG
# zsh completion for PROG
_PROG() {
  local -a answers described
  local answer value
  answers=("${(@f)$(PROG COMPLETE "${(@)words[2,CURRENT-1]}" "${words[CURRENT]}" 2>/dev/null)}")
  if [[ "${answers[-1]}" == "FILES" ]]; then
    _files
    return
  fi
  for answer in "${answers[@]}"; do
    [[ -n "$answer" ]] || continue
    value="${answer%%$'\t'*}"
    value="${value//:/\\:}"
    if [[ "$answer" == *$'\t'* ]]; then
      described+=("$value:${answer#*$'\t'}")
    else
      described+=("$value")
    fi
  done
  _describe -t values PROG described
}
if [[ "${funcstack[1]}" == _PROG ]]; then
  _PROG "$@"
else
  (( $+functions[compdef] )) || { autoload -U +X compinit && compinit; }
  compdef _PROG PROG
fi
)SH";

constexpr const char* kFishScript = R"SH(# fish completion for PROG
function __PROG_complete
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    set -l answers (PROG COMPLETE $words[2..-1] "$current" 2>/dev/null)
    if test "$answers[-1]" = "FILES"
        __fish_complete_path "$current"
        return
    end
    printf '%s\n' $answers
end
complete -c PROG -f -a '(__PROG_complete)'
)SH";

}  // namespace

std::string bashCompletion(const Command& root) {
  return filledIn(kBashScript, root);
}
std::string zshCompletion(const Command& root) {
  return filledIn(kZshScript, root);
}
std::string fishCompletion(const Command& root) {
  return filledIn(kFishScript, root);
}

}  // namespace plyx::cli
