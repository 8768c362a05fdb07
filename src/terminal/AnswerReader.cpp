/*
 * Adapts the character set's reading of answers to the steps that the console's reader of
 * redirected input takes, carrying over each step's length unchanged.
 */
#include "terminal/AnswerReader.h"

#include "charset/AnswerCharset.h"

namespace mentry::terminal {

console::CharacterReader answerReader(const std::string& codeset) {
    using console::CharacterStep;
    using console::InputCharacter;
    using Kind = charset::AnswerStep::Kind;
    // The closure holds the character set itself, so the reader does not depend on `codeset` after
    // this call.
    return [charset = charset::AnswerCharset::forCodeset(codeset)](std::string_view bytes,
                                                                   bool moreMayFollow) {
        const charset::AnswerStep step = charset.read(bytes, moreMayFollow);
        switch (step.kind) {
            case Kind::Incomplete:
                // Only this result sets the last field.
                return CharacterStep{{}, step.length, true};
            case Kind::Character:
                return CharacterStep{{InputCharacter::Kind::Text, step.byte}, step.length};
            case Kind::NoCp437Form:
                return CharacterStep{{InputCharacter::Kind::NoCp437Form}, step.length};
            // Leaves the switch for the shared return below, which passes the byte on marked as a
            // byte, not as text.
            case Kind::Byte:
                break;
        }
        return CharacterStep{{InputCharacter::Kind::Byte, step.byte}, step.length};
    };
}

}  // namespace mentry::terminal
