#include "keyboard/KeyDecoder.h"

#include "charset/Cp437.h"
#include "keyboard/NamedKey.h"

namespace mentry::keyboard {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kNullScanCode = 0x03;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kStringTerminator = 0x9C;  // ST in its 8-bit form (ESC \ in seven bits)
constexpr std::size_t kMouseReportLength = 6;     // ESC [ M, button, column, row
// A control sequence still going on at this length ends there, however the bytes were read: the
// bytes after it are keys of their own, and no stream of parameter bytes fills the memory.
constexpr std::size_t kLongestSequence = 256;

keys::KeyPress textKey(std::uint8_t byte) {
    return {keys::KeyPress::Kind::Text, std::string(1, static_cast<char>(byte))};
}

// The second byte of ESC ], ESC P, ESC _, ESC ^ and ESC X: a string up to its terminator follows.
bool introducesString(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

std::uint8_t byteAt(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

bool isParameter(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool isIntermediate(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool isFinal(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// How far a control sequence at the start of the bytes reaches. A sequence broken off by a
// byte that cannot belong to it ends before that byte.
struct Shape {
    enum class Kind { Incomplete, NotASequence, Complete };
    Kind kind;
    std::size_t length = 0;
};

Shape complete(std::size_t length) {
    return {Shape::Kind::Complete, length};
}

// ESC [, parameter bytes, intermediate bytes, one final byte, read on from where `scan` stands.
// A parameter byte after an intermediate cannot belong to the sequence.
Shape continueCsi(std::string_view bytes, SequenceScan& scan) {
    for (; scan.next < bytes.size(); ++scan.next) {
        const std::size_t i = scan.next;
        if (i == kLongestSequence) return complete(i);
        std::uint8_t byte = byteAt(bytes, i);
        if (isFinal(byte)) return complete(i + 1);
        if (isIntermediate(byte)) {
            scan.pastParameters = true;
            continue;
        }
        if (isParameter(byte) && !scan.pastParameters) continue;
        return i == 2 ? Shape{Shape::Kind::NotASequence} : complete(i);
    }
    return {Shape::Kind::Incomplete};
}

// ESC O, optional parameters (older xterms put modifiers there), final byte.
Shape continueSs3(std::string_view bytes, SequenceScan& scan) {
    for (; scan.next < bytes.size(); ++scan.next) {
        const std::size_t i = scan.next;
        if (i == kLongestSequence) return complete(i);
        std::uint8_t byte = byteAt(bytes, i);
        if (isFinal(byte)) return complete(i + 1);
        if (!isParameter(byte)) return i == 2 ? Shape{Shape::Kind::NotASequence} : complete(i);
    }
    return {Shape::Kind::Incomplete};
}

Shape continueSequence(std::string_view bytes, SequenceScan& scan) {
    return scan.ss3 ? continueSs3(bytes, scan) : continueCsi(bytes, scan);
}

// The Linux console's ESC [ [ takes one letter more.
Shape csiShape(std::string_view bytes) {
    if (bytes.size() == 2) return {Shape::Kind::Incomplete};
    if (byteAt(bytes, 2) == '[') {
        if (bytes.size() == 3) return {Shape::Kind::Incomplete};
        return complete(isFinal(byteAt(bytes, 3)) ? 4 : 3);
    }
    SequenceScan scan;
    return continueCsi(bytes, scan);
}

Shape ss3Shape(std::string_view bytes) {
    SequenceScan scan;
    scan.ss3 = true;
    return continueSs3(bytes, scan);
}

Shape controlSequenceShape(std::string_view bytes) {
    if (bytes.size() < 2) return {Shape::Kind::Incomplete};
    if (bytes[1] == '[') return csiShape(bytes);
    if (bytes[1] == 'O') return ss3Shape(bytes);
    return {Shape::Kind::NotASequence};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::uint64_t nowMs) {
    if (bytes.empty()) return;
    pending_.append(bytes);
    lastByteMs_ = nowMs;
    decide(false);
}

std::optional<keys::KeyPress> KeyDecoder::next(std::uint64_t nowMs) {
    if (std::optional<std::uint64_t> due = deadline(); due && nowMs >= *due) decide(true);
    if (ready_.empty()) return std::nullopt;
    keys::KeyPress key = std::move(ready_.front());
    ready_.pop_front();
    return key;
}

std::optional<std::uint64_t> KeyDecoder::deadline() const {
    if (pending_.empty() && !inString_) return std::nullopt;
    return lastByteMs_ + kEscapeTimeoutMs;
}

void KeyDecoder::flush() {
    decide(true);
}

void KeyDecoder::clear() {
    pending_.clear();
    ready_.clear();
    inString_ = false;
    stringCharacterLeft_ = 0;
    open_.reset();
}

// Undecided bytes longer than any key sequence are a control sequence (after an Esc, for Alt)
// that has not ended: where its reading stands, so that later bytes are read from there on.
std::optional<SequenceScan> KeyDecoder::openSequence(std::string_view undecided) {
    if (undecided.size() <= KeySequence::kMaxBytes) return std::nullopt;
    SequenceScan scan;
    scan.offset = byteAt(undecided, 1) == kEsc ? 1 : 0;
    const std::string_view sequence = undecided.substr(scan.offset);
    scan.ss3 = sequence[1] == 'O';
    continueSequence(sequence, scan);
    return scan;
}

void KeyDecoder::decide(bool timedOut) {
    std::size_t start = 0;
    while (start < pending_.size()) {
        std::string_view rest = std::string_view(pending_).substr(start);
        if (inString_) {
            std::size_t taken = continueString(rest);
            start += taken;
            if (inString_) break;  // all of it taken, or an Esc that the next byte decides
            continue;
        }
        if (open_ && !timedOut) {
            const Shape shape = continueSequence(rest.substr(open_->offset), *open_);
            if (shape.kind == Shape::Kind::Incomplete) break;
            ready_.push_back(unreportedKey());
            start += open_->offset + shape.length;
            open_.reset();
            continue;
        }
        open_.reset();
        Step decided = step(rest, timedOut);
        if (decided.length == 0) {
            if (!timedOut) open_ = openSequence(rest);
            break;
        }
        if (decided.key) ready_.push_back(std::move(*decided.key));
        inString_ = decided.opensString;
        start += decided.length;
    }
    pending_.erase(0, start);
    // A string that stopped coming ends where it stopped.
    if (inString_ && timedOut) {
        pending_.clear();
        endString();
    }
}

std::size_t KeyDecoder::continueString(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint8_t byte = byteAt(bytes, i);
        if (byte == kBell || byte == kCancel || byte == kSubstitute || endsStringAsSt(byte)) {
            endString();
            return i + 1;
        }
        if (byte != kEsc) continue;
        if (i + 1 == bytes.size()) return i;
        if (bytes[i + 1] == '\\') {
            endString();
            return i + 2;
        }
        // Any other Esc breaks the string off and starts what comes next.
        endString();
        return i;
    }
    return bytes.size();
}

// In UTF-8 the 8-bit ST is also the last byte of some characters (Ĝ is C4 9C), which a title
// in the string may hold: it ends the string only outside a character. In a character set of
// single bytes it is always ST.
bool KeyDecoder::endsStringAsSt(std::uint8_t byte) {
    if (charset_ != nullptr) return byte == kStringTerminator;
    const bool outsideCharacter = stringCharacterLeft_ == 0;
    if (byte >= 0xF0 && byte <= 0xF4) {
        stringCharacterLeft_ = 3;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        stringCharacterLeft_ = 2;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        stringCharacterLeft_ = 1;
    } else if (byte >= 0x80 && byte <= 0xBF && stringCharacterLeft_ > 0) {
        --stringCharacterLeft_;
    } else {
        stringCharacterLeft_ = 0;
    }
    return byte == kStringTerminator && outsideCharacter;
}

void KeyDecoder::endString() {
    inString_ = false;
    stringCharacterLeft_ = 0;
    ready_.push_back(unreportedKey());
}

KeyDecoder::Step KeyDecoder::step(std::string_view bytes, bool timedOut) const {
    std::uint8_t first = byteAt(bytes, 0);
    if (first == kEsc) return escapeStep(bytes, timedOut);
    if (first >= 0x80) return characterStep(bytes, timedOut);
    return {1, singleByteKey(first)};
}

KeyDecoder::Step KeyDecoder::escapeStep(std::string_view bytes, bool timedOut) const {
    if (bytes.size() == 1) return timedOut ? Step{1, typedKey(kEsc)} : Step{};
    if (introducesString(byteAt(bytes, 1))) return stringStep(bytes, timedOut);
    if (bytes.starts_with("\x1b[M")) {
        if (bytes.size() >= kMouseReportLength) return {kMouseReportLength, unreportedKey()};
        return timedOut ? Step{bytes.size(), unreportedKey()} : Step{};
    }
    KeySequenceTable::Match match = sequences_->match(bytes);
    if (match.kind == KeySequenceTable::Match::Kind::Known) {
        if (const std::optional<Step> known = knownStep(bytes, match, timedOut)) return *known;
    }
    if (match.kind == KeySequenceTable::Match::Kind::Prefix && !timedOut) return {};
    Shape shape = controlSequenceShape(bytes);
    switch (shape.kind) {
        case Shape::Kind::Complete:
            return {shape.length, unreportedKey()};
        case Shape::Kind::NotASequence:
            return altStep(bytes, timedOut);
        case Shape::Kind::Incomplete:
            break;
    }
    if (!timedOut) return {};
    // Esc [ or Esc O with nothing after them was Alt with that key.
    if (bytes.size() == 2) return altStep(bytes, timedOut);
    return {bytes.size(), unreportedKey()};
}

// rxvt ends its Shift keys with '$', an intermediate byte of the grammar: such a sequence is that
// key only when no byte that can go on with it (an intermediate or a final byte) follows in time.
// Otherwise it is the start of a longer sequence, such as a terminal's reply ESC [ 4 ; 1 $ y, and
// the grammar decides where it ends.
std::optional<KeyDecoder::Step> KeyDecoder::knownStep(std::string_view bytes,
                                                      const KeySequenceTable::Match& match,
                                                      bool timedOut) {
    const Step key{match.length, match.key};
    if (!isIntermediate(byteAt(bytes, match.length - 1))) return key;
    if (bytes.size() == match.length) return timedOut ? std::optional<Step>(key) : Step{};
    const std::uint8_t after = byteAt(bytes, match.length);
    if (isIntermediate(after) || isFinal(after)) return std::nullopt;
    return key;
}

// A terminal's reply comes in one piece: an introducer with more behind it opens a string, one
// alone after its time is Alt with that key.
KeyDecoder::Step KeyDecoder::stringStep(std::string_view bytes, bool timedOut) const {
    if (bytes.size() > 2) return {2, std::nullopt, true};
    if (!timedOut) return {};
    return altStep(bytes, timedOut);
}

// Esc followed by a key that does not start a sequence: the terminal's way of sending Alt.
KeyDecoder::Step KeyDecoder::altStep(std::string_view bytes, bool timedOut) const {
    std::uint8_t second = byteAt(bytes, 1);
    if (second == kEsc) {
        // Alt with an unknown sequence is swallowed with it; otherwise the first Esc stands alone.
        Shape inner = controlSequenceShape(bytes.substr(1));
        if (inner.kind == Shape::Kind::Incomplete && !timedOut) return {};
        if (inner.kind == Shape::Kind::Complete) return {inner.length + 1, unreportedKey()};
        return {1, typedKey(kEsc)};
    }
    if (auto key = altKey(second)) return {2, *key};
    if (second == kTab && linuxConsole_) return {2, pcKey(NamedKey::BackTab, modifier::kNone)};
    if (second >= 0x80) {
        Step character = characterStep(bytes.substr(1), timedOut);
        if (character.length == 0) return {};
        return {character.length + 1, unreportedKey()};
    }
    return {2, unreportedKey()};
}

KeyDecoder::Step KeyDecoder::characterStep(std::string_view bytes, bool timedOut) const {
    charset::Utf8Prefix character =
        charset_ ? charset_->decode(bytes) : charset::decodeUtf8Prefix(bytes);
    switch (character.kind) {
        case charset::Utf8Prefix::Kind::Incomplete:
            if (!timedOut) return {};
            return {character.length, unreportedKey()};
        case charset::Utf8Prefix::Kind::Invalid:
            return {character.length, unreportedKey()};
        case charset::Utf8Prefix::Kind::Valid:
            break;
    }
    std::optional<std::uint8_t> byte = charset::unicodeToCp437(character.character);
    return {character.length, byte ? textKey(*byte) : unreportedKey()};
}

keys::KeyPress KeyDecoder::singleByteKey(std::uint8_t byte) const {
    if (byte == 0x00) return extendedKey(kNullScanCode);
    if (byte == erase_) return typedKey(kBackspace);
    return typedKey(byte);  // a Delete that is not the erase character types the house, 0x7F
}

}  // namespace mentry::keyboard
