#pragma once
// The program's texts for the user in the user's language: the catalogue of the language that
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG choose, in the locale's character set. English is the
// source, and what the C locale and a language without a catalogue get. The dialogue's screens
// speak their own words and never come here.
#include <initializer_list>
#include <string>
#include <string_view>

namespace mentry::runtime {

// The catalogue's name: po/LANGUAGE.po becomes share/locale/LANGUAGE/LC_MESSAGES/monster-entry.mo.
inline constexpr const char* kTextDomain = "monster-entry";

// `text` in the user's language; errno stays as it was.
const char* _(const char* text);
// The form of `one` or `many` that goes with `count`, in the user's language.
const char* _n(const char* one, const char* many, unsigned long count);
// Marks a text for the catalogue where it is written, in a table; translated where it is used.
constexpr const char* N_(const char* text) {
    return text;
}

// `text` with each "%s" replaced by the next of `values` and "%%" by "%": a translation may put
// the values where its language wants them, so the sentence stays one text.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace mentry::runtime
