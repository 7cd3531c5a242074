#include "docker/progress_display.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "util/control_characters.h"
#include "util/json_text.h"
#include "util/text_replace.h"

namespace plyx::docker {
namespace {

using nlohmann::json;

std::string textOf(const json& message, const char* key) {
  const auto it = message.find(key);
  return it != message.end() && it->is_string() ? it->get<std::string>() : "";
}

std::int64_t numberOf(const json& detail, const char* key) {
  const auto it = detail.find(key);
  return it != detail.end() && it->is_number() ? it->get<std::int64_t>() : 0;
}

// Cursor control of ANSI terminals.
void cursorUp(std::ostream& out, std::size_t lines) {
  if (lines > 0) out << "\x1b[" << lines << "A";
}
void cursorDown(std::ostream& out, std::size_t lines) {
  if (lines > 0) out << "\x1b[" << lines << "B";
}
constexpr const char* kClearLine = "\x1b[2K";

}  // namespace

ProgressDisplay::ProgressDisplay(std::ostream& out, bool terminal,
                                 std::vector<std::pair<std::string, std::string>> replacements)
    : out_(out), terminal_(terminal), replacements_(std::move(replacements)) {}

// The engine ends every message with a line break, and no replaced text holds one, so
// replacing line by line replaces exactly what replacing the whole stream would.
void ProgressDisplay::write(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
    show(pending_.substr(start, end - start));
  }
  pending_.erase(0, start);
}

void ProgressDisplay::close() {
  std::string rest;
  rest.swap(pending_);
  show(std::move(rest));
  out_.flush();
}

void ProgressDisplay::show(std::string line) {
  for (const auto& [from, to] : replacements_) {
    if (!from.empty()) util::replaceAll(line, from, to);
  }
  if (line.find_first_not_of(" \t\r") == std::string::npos) return;
  json message;
  try {
    message = util::parseJson(line);
  } catch (const json::exception& e) {
    throw DisplayError(e.what());
  }
  if (!message.is_object()) throw DisplayError("a progress message is not a JSON object");

  if (message.contains("aux") && !message["aux"].is_null()) return;
  const auto detail = message.find("errorDetail");
  const std::string error = textOf(message, "error");
  if (!error.empty() || (detail != message.end() && detail->is_object())) {
    const std::string detailText =
        detail != message.end() && detail->is_object() ? textOf(*detail, "message") : "";
    throw DisplayError(detailText.empty() ? error : detailText);
  }

  // On a terminal the display writes its own cursor control unfiltered, so the engine's and
  // registry's texts are shown with their control characters made visible.
  const auto shown = [this](std::string text) {
    return terminal_ ? util::showControlCharacters(text) : text;
  };
  const std::string id = shown(textOf(message, "id"));
  const std::string status = shown(textOf(message, "status"));
  const std::string stream = shown(textOf(message, "stream"));
  const auto progress = message.find("progressDetail");
  const bool hasProgress = progress != message.end() && progress->is_object();
  const bool movesBar =
      hasProgress && (numberOf(*progress, "current") > 0 || numberOf(*progress, "total") > 0);
  const std::string progressMessage = shown(textOf(message, "progress"));

  // Lines of one id are updated in place while the messages are progress; anything else
  // starts a new block of lines below.
  if (!terminal_ && movesBar) return;
  std::size_t up = 0;
  if (terminal_ && !id.empty() && hasProgress) {
    const auto [place, fresh] = lines_.emplace(id, lines_.size());
    if (fresh) out_ << "\n";
    up = lines_.size() - place->second;
    cursorUp(out_, up);
  } else {
    lines_.clear();
  }

  std::string end = "\n";
  if (terminal_ && stream.empty() && hasProgress) {
    out_ << kClearLine << "\r";
    end = "\r";
  }
  if (!id.empty()) out_ << id << ": ";
  const std::string from = shown(textOf(message, "from"));
  if (!from.empty()) out_ << "(from " << from << ") ";
  if (terminal_ && hasProgress) {
    out_ << status << " " << (movesBar ? progressMessage : "") << end;
  } else if (!stream.empty()) {
    out_ << stream;
  } else {
    out_ << status << end;
  }
  cursorDown(out_, up);
  out_.flush();
}

}  // namespace plyx::docker
