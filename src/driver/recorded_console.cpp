#include "driver/recorded_console.h"

namespace rollcard {

void RecordedConsole::Write(std::string_view text) {
  if (pieces_.empty() || pieces_.back().steps != 0) pieces_.emplace_back();
  pieces_.back().text.append(text);
}

void RecordedConsole::WriteStep(std::string_view /*step: the real console draws its own*/) {
  if (pieces_.empty()) pieces_.emplace_back();
  ++pieces_.back().steps;
}

void RecordedConsole::PlayTo(Console& console) const {
  for (const Piece& piece : pieces_) {
    if (!piece.text.empty()) console.Write(piece.text);
    for (std::uint64_t step = 0; step < piece.steps; ++step) console.ShowProgress();
  }
}

std::string RecordedConsole::Text() const {
  std::string text;
  for (const Piece& piece : pieces_) text.append(piece.text);
  return text;
}

}  // namespace rollcard
