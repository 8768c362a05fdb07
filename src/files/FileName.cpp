/*
 * Turns typed names into canonical upper-case 8.3 names by text alone, without looking at any
 * file. typedName takes the drive off, addPieces checks the rest and applies it piece by piece to
 * a list of starting components, and joinedText writes the list out. canonicalFileName starts that
 * list from the root or the current directory; canonicalBelowCurrentDirectory starts it empty and
 * gives nothing where that is not enough, and canonicalUnder can put the directory in front later.
 * Host entry names go through the same ShortComponent, but have bad bytes replaced where a typed
 * name is refused.
 */
#include "files/FileName.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "runtime/RaiseError.h"

namespace mentry::files {

using runtime::raiseError;

namespace {

constexpr std::size_t kMaxCanonicalLength = 129;
constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;

char upperAscii(char byte) {
    return (byte >= 'a' && byte <= 'z') ? char(byte - 'a' + 'A') : byte;
}

bool isSeparator(char byte) {
    return byte == '\\' || byte == '/';
}

bool isForbidden(char byte) {
    static constexpr std::string_view kForbidden = "\"+,:;<=>[]|";
    // The cast keeps bytes from 0x80 up out of the control range: where char is signed they would
    // compare as negative.
    return static_cast<unsigned char>(byte) < 0x20 ||
           kForbidden.find(byte) != std::string_view::npos;
}

bool isWildcard(char byte) {
    return byte == '*' || byte == '?';
}

// Builds a component byte by byte: a ninth byte before any dot starts the extension, an extension
// keeps three bytes. Returns false on a second dot.
class ShortComponent {
  public:
    // The dot is tested before the full base, so MONSTERS.DAT gets only its own dot. LONGFILENAME
    // becomes LONGFILE.NAM: the ninth byte puts in a dot, and the last E is dropped without an
    // error. That inserted dot counts, so a typed LONGFILENAME.TXT fails at its real one.
    bool add(char byte) {
        if (byte == '.') {
            if (hasDot_) return false;
            hasDot_ = true;
            text_ += '.';
            return true;
        }
        if (!hasDot_ && baseLength_ == kMaxBaseLength) {
            hasDot_ = true;
            text_ += '.';
        }
        if (!hasDot_) {
            ++baseLength_;
            text_ += byte;
        } else if (extensionLength_ < kMaxExtensionLength) {
            ++extensionLength_;
            text_ += byte;
        }
        return true;
    }
    bool hasDot() const { return hasDot_; }
    // A dot with nothing after it names the same file as no dot at all.
    std::string take() {
        if (hasDot_ && extensionLength_ == 0) text_.pop_back();
        // Moves the text out, so a component is taken once and not added to afterwards.
        return std::move(text_);
    }

  private:
    std::string text_;
    std::size_t baseLength_ = 0;
    std::size_t extensionLength_ = 0;
    bool hasDot_ = false;
};

std::string shortComponent(std::string_view piece) {
    ShortComponent component;
    for (char byte : piece) {
        if (!component.add(byte)) raiseError(runtime::errc::BadFileName);
    }
    return component.take();
}

std::vector<std::string_view> splitAtSeparators(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the end to push the last piece. An empty path therefore gives one empty
    // piece, and a trailing separator an empty last one, so the result always has a back().
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            pieces.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

enum class Piece { Added, AboveTheStart };

// `components` are where the name starts from: ".." beyond them climbs above that start.
Piece addPiece(std::vector<std::string>& components, std::string_view piece) {
    if (piece.empty()) raiseError(runtime::errc::BadFileName);  // two separators in a row
    if (piece == ".") return Piece::Added;
    if (piece == "..") {
        if (components.empty()) return Piece::AboveTheStart;
        components.pop_back();
        return Piece::Added;
    }
    // Since "." and ".." are handled above, this refuses names such as ".X" or "...". What reaches
    // shortComponent starts with a byte other than a dot, so its result is never empty.
    if (piece.front() == '.') raiseError(runtime::errc::BadFileName);
    components.push_back(shortComponent(piece));
    return Piece::Added;
}

std::string joinedText(const std::vector<std::string>& components) {
    std::string text;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) text += '\\';
        text += components[i];
    }
    return text;
}

std::string joinedText(char drive, const std::vector<std::string>& components) {
    std::string text{drive};
    text += ":\\";
    return text + joinedText(components);
}

// A typed name in upper case, its drive taken off.
struct TypedName {
    std::string upper;
    char drive;
    // Callers keep the TypedName in a local for as long as they use this view.
    std::string_view rest;  // in `upper`
    bool relative() const { return rest.empty() || !isSeparator(rest.front()); }
};

TypedName typedName(std::string_view name, char currentDrive) {
    TypedName typed{std::string(name), currentDrive, {}};
    std::transform(typed.upper.begin(), typed.upper.end(), typed.upper.begin(), upperAscii);
    typed.rest = typed.upper;
    // The one place where a colon is accepted: it goes with the drive here, and isForbidden
    // refuses any other in the rest. "c:x.dat" gives drive C and the relative rest "X.DAT".
    if (typed.rest.size() >= 2 && typed.rest[1] == ':') {
        typed.drive = typed.rest[0];
        typed.rest.remove_prefix(2);
    }
    return typed;
}

// Adds the pieces of a name (after its root separator, if any) to where it starts from.
Piece addPieces(std::vector<std::string>& components, std::string_view rest) {
    // These checks cover the whole name before any piece is applied, so a bad byte or ending is
    // reported even when the name also climbs above its start.
    if (std::any_of(rest.begin(), rest.end(), isForbidden)) raiseError(runtime::errc::BadFileName);
    const std::vector<std::string_view> pieces = splitAtSeparators(rest);
    const std::string_view last = pieces.back();
    // The name must end in a file: not in a separator, nor in "." or "..".
    if (last.empty() || last == "." || last == "..") raiseError(runtime::errc::BadFileName);
    if (std::any_of(last.begin(), last.end(), isWildcard)) raiseError(runtime::errc::BadFileName);
    for (std::string_view piece : pieces) {
        // Stops at once, leaving `components` partly changed; both callers then give up their
        // list.
        if (addPiece(components, piece) == Piece::AboveTheStart) return Piece::AboveTheStart;
    }
    return Piece::Added;
}

}  // namespace

CanonicalName canonicalFileName(std::string_view name, char currentDrive,
                                const CurrentDirectoryOf& currentDirectory) {
    // With GAME as the current directory of C, "data\..\monsters.dat" adds DATA, drops it again
    // and adds MONSTERS.DAT, giving C:\GAME\MONSTERS.DAT. An empty name counts as relative and is
    // refused later for its empty last piece.
    const TypedName typed = typedName(name, currentDrive);
    CanonicalName canonical;
    canonical.drive = typed.drive;
    std::string_view rest = typed.rest;
    if (typed.relative()) {
        auto directory = currentDirectory(canonical.drive);
        if (!directory) raiseError(runtime::errc::DeviceUnavailable);
        canonical.components = std::move(*directory);
    } else {
        rest.remove_prefix(1);
    }
    // Above the root.
    if (addPieces(canonical.components, rest) == Piece::AboveTheStart) {
        raiseError(runtime::errc::BadFileName);
    }
    canonical.text = joinedText(canonical.drive, canonical.components);
    // Measured after ".." and the 8.3 cuts, so a typed name longer than the limit can still fit.
    if (canonical.text.size() > kMaxCanonicalLength) raiseError(runtime::errc::BadFileName);
    return canonical;
}

std::optional<CanonicalName> canonicalBelowCurrentDirectory(std::string_view name,
                                                            char currentDrive) {
    const TypedName typed = typedName(name, currentDrive);
    if (typed.drive != currentDrive || !typed.relative()) return std::nullopt;
    CanonicalName below;
    below.drive = typed.drive;
    below.belowCurrentDirectory = true;
    // Not an error here: above an unknown directory the name may still be valid, which
    // canonicalFileName can decide with the real components.
    if (addPieces(below.components, typed.rest) == Piece::AboveTheStart) return std::nullopt;
    below.text = joinedText(below.components);
    // "C:", the shown directory (a "\" before each of its components), "\", the rest.
    constexpr std::size_t kAroundTheRest = 2 + kMaxShownDirectory + 1;
    // The surroundings take 2 + 64 + 1 = 67 bytes, which leaves 62 of the 129 for the rest. A rest
    // of 63 gives nothing here, though it may fit below a shorter directory.
    if (kAroundTheRest + below.text.size() > kMaxCanonicalLength) return std::nullopt;
    return below;
}

CanonicalName canonicalUnder(CanonicalName name, const std::vector<std::string>& currentDirectory) {
    if (!name.belowCurrentDirectory) return name;
    std::vector<std::string> components = currentDirectory;
    components.insert(components.end(), std::make_move_iterator(name.components.begin()),
                      std::make_move_iterator(name.components.end()));
    // The length is not measured again; the room kept in canonicalBelowCurrentDirectory covers a
    // directory of up to kMaxShownDirectory bytes.
    return {name.drive, components, joinedText(name.drive, components), false};
}

bool isDeviceName(std::string_view name) {
    static constexpr std::array<std::string_view, 9> kDevices = {
        "KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"};
    // The colon must be the fifth byte: "com1:9600" is a device, while "COM1" and "COM10:" are
    // not.
    if (name.size() < 5 || name[4] != ':') return false;
    std::string head(name.substr(0, 4));
    std::transform(head.begin(), head.end(), head.begin(), upperAscii);
    return std::find(kDevices.begin(), kDevices.end(), head) != kDevices.end();
}

std::string shortFormOfHostName(std::string_view hostName) {
    while (!hostName.empty() && hostName.front() == '.')
        hostName.remove_prefix(1);
    ShortComponent component;
    for (char byte : hostName) {
        byte = upperAscii(byte);
        // Replacing a later dot means add cannot return false, so its result is not looked at
        // below. "my notes.v1.txt" becomes "MY NOTES.V1_".
        if (byte == '.' && component.hasDot()) byte = '_';
        if (isForbidden(byte) || isWildcard(byte) || isSeparator(byte)) byte = '_';
        component.add(byte);
    }
    std::string text = component.take();
    // Nothing is left of a name that is empty or all dots. Different host names can share one
    // short form, as "a+b" and "a=b" both give "A_B", so the result does not identify an entry.
    return text.empty() ? std::string("_") : text;
}

}  // namespace mentry::files
