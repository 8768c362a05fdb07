#pragma once
// Driving the real program on a pseudo-terminal to the screen a figure is taken on.
#include <memory>
#include <string>

#include "support/DialogueTexts.h"
#include "support/PtyScreen.h"
#include "support/TempDir.h"

namespace mentry::bench {

// Prompts as the terminal shows them (UTF-8), without their trailing blank.
inline const std::string& kNamePrompt = test::kNamePromptUtf8;
inline const std::string& kInflectedPrompt = test::kInflectedPromptUtf8;
inline const std::string& kGlyphPrompt = test::kGlyphPromptUtf8;
inline const std::string& kColourPrompt = test::kColourPromptUtf8;

// Long enough for a loaded machine; the figures never depend on it.
constexpr int kScreenTimeoutMs = 10000;

// The program on an 80 x 25 pseudo-terminal, working in `dir`.
std::unique_ptr<test::PtyScreen> startOnTerminal(const test::TempDir& dir);

// Waits for `prompt`, types `text` and Enter; false when the prompt never came.
bool answerPrompt(test::PtyScreen& screen, const std::string& prompt, const std::string& text);

// Answers the two name questions and waits until the map-key screen is drawn and quiet.
bool reachGlyphScreen(test::PtyScreen& screen);

// Goes on from the map-key screen with the key "P" to the quiet colour question.
bool reachColourPrompt(test::PtyScreen& screen);

// Bytes of the text the screen shows: every row up to its last non-blank, as UTF-8.
std::size_t visibleBytes(const test::PtyScreen& screen);

}  // namespace mentry::bench
