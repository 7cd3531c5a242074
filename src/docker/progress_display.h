#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plyx::docker {

/// The progress stream ended the display: the engine reported an error (its text), or the
/// stream stopped being a sequence of JSON messages (the decoder's text).
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Shows the engine's progress stream of a push or a pull as it arrives: one line per
/// message, "<id>: " before the status when the message has an id. On a terminal the
/// progress bars are drawn and each id keeps one line that is rewritten in place; elsewhere
/// no cursor control is written and messages that only move a progress bar are left out.
/// Messages with auxiliary data only are not shown.
///
/// Every byte sequence `replacements` names is replaced before the stream is read, in the
/// order given (each on the output of the one before), so the registry address can be shown
/// as the project's name.
class ProgressDisplay {
 public:
  ProgressDisplay(std::ostream& out, bool terminal,
                  std::vector<std::pair<std::string, std::string>> replacements);

  /// Takes the next bytes of the stream. Throws DisplayError.
  void write(std::string_view bytes);
  /// The stream ended: shows what is left. Throws DisplayError.
  void close();

 private:
  void show(std::string line);

  std::ostream& out_;
  bool terminal_;
  std::vector<std::pair<std::string, std::string>> replacements_;
  std::string pending_;
  /// The line of each id being updated in place, counted from the first.
  std::map<std::string, std::size_t> lines_;
};

}  // namespace plyx::docker
