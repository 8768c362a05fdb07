/*
 * Asks one question again and again until its answer splits into fields that convert and that the
 * caller accepts, then hands back the values. Each round goes from prompt to edited line to split
 * to the caller's check; a round that fails prints the retry text first.
 */
#include "fieldinput/FieldInput.h"

#include "runtime/Messages.h"

namespace mentry::fieldinput {

std::vector<FieldValue> FieldInput::inputFields(std::string_view prompt, const FieldList& fieldList,
                                                const Acceptable& acceptable,
                                                std::string_view refused, StartingAnswer* start) {
    for (;;) {
        // No line end before the prompt: it wraps where it stands, byte by byte.
        writeText(prompt);
        if ((fieldList.options & field_option::kNoQuestionMark) == 0) writeText("? ");
        const std::string line = editor_.readEditedLine(refused, start ? start->text : "");
        if ((fieldList.options & field_option::kNoLineEnd) == 0) output_.consoleLineEnd();
        FieldsResult result = splitFields(line, fieldList);
        // An empty result carries no conversion error, so the caller's refusal shows only the redo
        // message.
        if (result.accepted && acceptable && !acceptable(result.values)) result = FieldsResult{};
        if (result.accepted) {
            // Compared character by character, so the old text typed anew also counts as
            // unchanged.
            if (start) start->unchanged = line == start->text;
            return std::move(result.values);
        }
        writeRetry(result);
    }
}

void FieldInput::writeText(std::string_view text) {
    output_.writeConsoleText(text);
}

void FieldInput::writeRetry(const FieldsResult& failed) {
    output_.consoleLineEnd();
    if (failed.conversionError) {
        writeText(runtime::errorMessage(*failed.conversionError));
        output_.consoleLineEnd();
    }
    writeText(runtime::messageText(runtime::errc::RedoFromStart));
    output_.consoleLineEnd();
}

}  // namespace mentry::fieldinput
