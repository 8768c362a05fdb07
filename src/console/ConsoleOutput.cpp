/*
 * Turns print items into text and routes them to the console or to a channel. In printItem,
 * target_ decides: 0 takes the text through the fit rule to the sink picked at construction,
 * another number hands it to the attached channels. A target set by selectOutputChannel holds over
 * several items until a line end, endPrintStatement or abandonStatement resets it. The writers for
 * bytes, glyphs and direct texts ignore the target.
 */
#include "console/ConsoleOutput.h"
#include "runtime/LineEnd.h"

#include "console/ConsoleBytes.h"
#include "numtext/NumberText.h"
#include "posix/WriteAll.h"
#include "runtime/RaiseError.h"

namespace mentry::console {

using runtime::raiseError;

namespace {

constexpr std::size_t kLongText = 256;  // texts this long always start on a fresh row

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's template arguments.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A number prints as its number text and one blank, which belongs to the item.
std::string itemText(const PrintItem& item) {
    return std::visit(Overloaded{[](std::string_view text) { return std::string(text); },
                                 [](auto number) { return numtext::numberToText(number) + ' '; }},
                      item);
}

}  // namespace

ConsoleOutput::ConsoleOutput(TextScreen& screen, ConsoleDevice& device)
    : screen_(screen),
      device_(device),
      screenSink_(screen, device),
      streamSink_(device),
      sink_(device.outputIsScreen() ? static_cast<ConsoleSink*>(&screenSink_) : &streamSink_) {}

void ConsoleOutput::printItem(const PrintItem& item, FollowUp followUp) {
    const std::string text = itemText(item);
    if (target_ != 0) {
        printToChannel(text, followUp);
        return;
    }
    if (needsLineEndFirst(text.size())) consoleLineEnd();
    writeConsoleText(text);
    if (followUp == FollowUp::LineEnd) {
        consoleLineEnd();
        endPrintStatement();
    }
}

bool ConsoleOutput::needsLineEndFirst(std::size_t length) const {
    const int column = sink_->column();
    // At column 1 a line end would only add an empty row, so even an overlong text starts there.
    if (length == 0 || column <= 1) return false;
    // Columns count from 1: at width 80 and column 71, 10 cells remain, so 10 bytes stay and 11
    // move down. At column 81 none remain.
    const long remaining = static_cast<long>(screen_.state().outputWidth) - (column - 1);
    return static_cast<long>(length) > remaining || length >= kLongText;
}

void ConsoleOutput::printToChannel(std::string_view text, FollowUp followUp) {
    // No null check is needed: target_ leaves 0 only through selectOutputChannel, which raises
    // first when no channels are attached.
    channels_->writeToChannel(target_, text);
    if (followUp == FollowUp::LineEnd) {
        channels_->writeToChannel(target_, runtime::kLineEnd);
        endPrintStatement();
    }
}

void ConsoleOutput::endPrintStatement() {
    target_ = 0;
}

void ConsoleOutput::selectOutputChannel(int channel) {
    if (channels_ == nullptr) raiseError(runtime::errc::BadFileNameOrNumber);
    channels_->checkOutputChannel(channel);
    // Set last, so an error raised by the check leaves the earlier target in place.
    target_ = channel;
}

void ConsoleOutput::writeConsoleText(std::string_view text) {
    sink_->writeText(text);
}

void ConsoleOutput::writeConsoleByte(std::uint8_t byte) {
    sink_->writeByte(byte);
}

void ConsoleOutput::writeGlyph(std::uint8_t byte) {
    sink_->writeGlyph(byte);
}

void ConsoleOutput::consoleLineEnd() {
    sink_->lineEnd();
}

void ConsoleOutput::bell() {
    device_.bell();
}

void ConsoleOutput::writeDirect(std::string_view bytes) {
    sink_->writeDirect(bytes);
}

}  // namespace mentry::console
