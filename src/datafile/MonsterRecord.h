#pragma once
// One monster's answers and the layout of its data-file line: the eleven fields in question and
// file order, each with the words the reports use, the heading the listing shows and the kind of
// text it holds. The dialogue writes its line from this description and the listing reads and
// shows the file by it, so a new field is one more entry here (and its question).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Translation.h"

namespace mentry::datafile {

struct MonsterRecord {
    std::string name;
    std::string inflectedName;
    std::string mapKey;  // the key code: a character, or 0x00 and a scan code
    float colour = 0;
    float maxHitPoints = 0;
    float minHitPoints = 0;
    float maxArmour = 0;
    float minArmour = 0;
    float maxDamage = 0;
    float minDamage = 0;
    float hitAccuracy = 0;
};

enum class MonsterFieldKind {
    Text,     // a typed answer's bytes, unchanged
    KeyCode,  // the map key's 1 or 2 bytes: a character, or 0x00 and a scan code
    Number,   // a number's text without its sign blank
};

struct MonsterField {
    // Both in English, and translated where they are shown.
    std::string_view name;     // as the reports name it: "maximum hit points"
    std::string_view heading;  // the listing's column heading: "HPmax"
    MonsterFieldKind kind;
    std::string MonsterRecord::*text = nullptr;  // the answer of a Text or KeyCode field
    float MonsterRecord::*number = nullptr;      // the answer of a Number field
};

inline constexpr std::array<MonsterField, 11> kMonsterRecordFields = {{
    {runtime::N_("name"), runtime::N_("Name"), MonsterFieldKind::Text, &MonsterRecord::name},
    {runtime::N_("inflected name"), runtime::N_("Inflected"), MonsterFieldKind::Text,
     &MonsterRecord::inflectedName},
    {runtime::N_("map character"), runtime::N_("Map"), MonsterFieldKind::KeyCode,
     &MonsterRecord::mapKey},
    {runtime::N_("colour"), runtime::N_("Col"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::colour},
    {runtime::N_("maximum hit points"), runtime::N_("HPmax"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::maxHitPoints},
    {runtime::N_("minimum hit points"), runtime::N_("HPmin"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::minHitPoints},
    {runtime::N_("maximum armour"), runtime::N_("ARmax"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::maxArmour},
    {runtime::N_("minimum armour"), runtime::N_("ARmin"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::minArmour},
    {runtime::N_("maximum damage"), runtime::N_("DMmax"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::maxDamage},
    {runtime::N_("minimum damage"), runtime::N_("DMmin"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::minDamage},
    {runtime::N_("hit accuracy"), runtime::N_("Acc"), MonsterFieldKind::Number, nullptr,
     &MonsterRecord::hitAccuracy},
}};

inline constexpr std::size_t kMonsterFieldCount = kMonsterRecordFields.size();

// The position of the field that reports call `name`; the description's size for none.
consteval std::size_t monsterFieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (kMonsterRecordFields[i].name == name) return i;
    }
    return kMonsterFieldCount;
}

// The fields that the listing and the dialogue treat by their meaning, not only by their kind.
inline constexpr std::size_t kMapField = monsterFieldIndex("map character");
inline constexpr std::size_t kColourField = monsterFieldIndex("colour");
static_assert(kMapField < kMonsterFieldCount && kColourField < kMonsterFieldCount);

}  // namespace mentry::datafile
