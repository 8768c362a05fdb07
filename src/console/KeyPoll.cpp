#include "console/KeyPoll.h"

#include "keys/ScanCodes.h"

namespace mentry::console {

namespace {

// None of the untypeable bytes makes a key string.
bool isUnreportedByte(const std::string& bytes) {
    return bytes.size() == 1 && keys::isUntypeableKeyboardByte(static_cast<std::uint8_t>(bytes[0]));
}

}  // namespace

std::string KeyPoll::pollKey() {
    // The caller's loop waits here, so the screen must be up to date before each poll.
    device_.present(screen_.state());
    if (device_.inputIsKeyboard()) return pollKeyboard();
    const std::optional<InputCharacter> character = input_.readCharacter();
    if (!character) throw runtime::InputEndOutcome{};
    // As on the keyboard, a character that code page 437 lacks gives no key.
    if (character->kind == InputCharacter::Kind::NoCp437Form) return {};
    return {static_cast<char>(character->byte)};
}

void KeyPoll::awaitKey() {
    if (device_.inputIsKeyboard()) device_.awaitInput();
}

void KeyPoll::lineEndTaken(const std::string& key) {
    if (!device_.inputIsKeyboard() && key == "\r") input_.lineEndedByCarriageReturn();
}

std::string KeyPoll::pollKeyboard() {
    const std::optional<keys::KeyPress> key = device_.nextKey(false);
    if (!key || key->kind == keys::KeyPress::Kind::Unreported) return {};
    if (isUnreportedByte(key->bytes)) return {};
    return key->bytes;
}

}  // namespace mentry::console
