#pragma once
// Console output: print items with the fit rule, the wrap at the pending column 81, the window
// scroll, the control-byte table and the line end; output statements and their target; redirected
// standard output; the run-time's direct texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "console/ConsoleDevice.h"
#include "console/ConsoleSink.h"
#include "console/TextScreen.h"
#include "runtime/ChannelSink.h"

namespace mentry::console {

using PrintItem = std::variant<std::string_view, std::int16_t, float>;
enum class FollowUp { Nothing, LineEnd };

class ConsoleOutput {
  public:
    ConsoleOutput(TextScreen& screen, ConsoleDevice& device);
    ConsoleOutput(const ConsoleOutput&) = delete;  // its sink points into itself
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // The file side of statements; until attached every selectOutputChannel raises
    // BadFileNameOrNumber.
    void attachChannels(runtime::ChannelSink& channels) { channels_ = &channels; }

    void printItem(const PrintItem& item, FollowUp followUp = FollowUp::Nothing);
    void endPrintStatement();
    void selectOutputChannel(int channel);
    // Output goes back to the console at once and nothing more is written for the statement.
    void abandonStatement() { target_ = 0; }
    int target() const { return target_; }  // 0: the console

    // Text as its bytes would go one by one through writeConsoleByte, without the fit rule of a
    // print item; a run of printable bytes lands in one piece.
    void writeConsoleText(std::string_view text);
    void writeConsoleByte(std::uint8_t byte);
    void consoleLineEnd();
    // Writes a byte as its glyph whatever its value (the line editor's echo), wrapping first from
    // the pending column 81.
    void writeGlyph(std::uint8_t byte);
    void bell();

    // Run-time texts ("*Break*", the standard report, "Hit any key ..."): on the screen they take
    // the colours their cells already have; redirected, they go out unchanged.
    void writeDirect(std::string_view bytes);

    bool outputIsScreen() const { return sink_ == &screenSink_; }

  private:
    bool needsLineEndFirst(std::size_t length) const;
    void printToChannel(std::string_view text, FollowUp followUp);

    TextScreen& screen_;
    ConsoleDevice& device_;
    runtime::ChannelSink* channels_ = nullptr;
    ScreenSink screenSink_;
    StreamSink streamSink_;
    ConsoleSink* sink_;  // one of the two, fixed at start: where standard output goes
    int target_ = 0;
};

}  // namespace mentry::console
