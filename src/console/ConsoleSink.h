#pragma once
// Where console output lands: the text screen's cells, or redirected standard output as a byte
// stream. Console output decides what to write (the fit rule, the statement's target); a sink
// decides how the bytes land.
#include <cstdint>
#include <string_view>

#include "console/ConsoleDevice.h"
#include "console/TextScreen.h"

namespace mentry::console {

class ConsoleSink {
  public:
    virtual ~ConsoleSink() = default;

    virtual void writeText(std::string_view text) = 0;
    virtual void writeByte(std::uint8_t byte) = 0;   // performed when it is a control byte
    virtual void writeGlyph(std::uint8_t byte) = 0;  // shown as its glyph whatever its value
    virtual void lineEnd() = 0;
    // Run-time texts, past the colours and the control-byte table.
    virtual void writeDirect(std::string_view bytes) = 0;
    // The column the next byte goes to, which the fit rule measures against.
    virtual int column() const = 0;
};

// The screen: the wrap at the pending column 81, the window scroll and the control-byte table.
class ScreenSink final : public ConsoleSink {
  public:
    ScreenSink(TextScreen& screen, ConsoleDevice& device) : screen_(screen), device_(device) {}

    void writeText(std::string_view text) override;
    void writeByte(std::uint8_t byte) override;
    void writeGlyph(std::uint8_t byte) override;
    void lineEnd() override;
    void writeDirect(std::string_view bytes) override;
    int column() const override { return screen_.state().cursor.column; }

  private:
    // Printable bytes, as many as the rows take, straight into the cells.
    void writeGlyphRun(std::string_view glyphs);
    void putGlyph(std::uint8_t byte);
    void writeTab();
    void moveCursor(std::uint8_t direction);
    void directLineFeed();
    ScreenState& state() { return screen_.state(); }

    TextScreen& screen_;
    ConsoleDevice& device_;
};

// Redirected standard output: line ends as CR LF, every other byte as it is, and the column
// counted over the bytes written since the last line end.
class StreamSink final : public ConsoleSink {
  public:
    explicit StreamSink(ConsoleDevice& device) : device_(device) {}

    void writeText(std::string_view text) override;
    void writeByte(std::uint8_t byte) override;
    void writeGlyph(std::uint8_t byte) override { writeByte(byte); }
    void lineEnd() override;
    void writeDirect(std::string_view bytes) override;
    int column() const override { return column_; }

  private:
    void advanceColumn(std::uint8_t byte);
    void advanceColumn(std::string_view bytes);

    ConsoleDevice& device_;
    int column_ = 1;
};

}  // namespace mentry::console
