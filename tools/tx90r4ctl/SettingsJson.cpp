/*
 * Builds the JSON text of a settings record and of a macro file through JsonWriter's begin, value
 * and end calls, which must stay paired for the output to nest. The settings object keeps a fixed
 * order: the leading keys, one object per DPI stage and LED mode under their file key names, the
 * trailing keys, then a "groups" array holding each group's buttons.
 */
#include "SettingsJson.h"

#include "JsonWriter.h"
#include "common/SettingsKeys.h"

namespace tx::ctl {

namespace {

using common::ButtonAssignment;
using common::MouseSettings;
using common::ProfileGroup;

// Two uppercase hex digits per byte, joined by the separator: {0x84, 0xE0, 0x00} with " " gives
// "84 E0 00"; a size of 0 gives an empty string.
QString hex(const uint8_t* bytes, int size, const char* separator) {
    QString out;
    for (int i = 0; i < size; ++i) {
        if (i > 0) {
            out += QLatin1String(separator);
        }
        out += QStringLiteral("%1").arg(bytes[i], 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

void writeButton(JsonWriter& json, const ButtonAssignment& b) {
    json.beginObject();
    json.value("number", b.number);
    json.value("code", b.code);
    json.value("a", b.paramA);
    json.value("b", b.paramB);
    // Every key byte as one run of digits with no separator, whatever the bytes hold.
    json.value("keys", hex(b.keys, int(sizeof b.keys), ""));
    json.value("macro", b.macro());
    json.endObject();
}

void writeGroup(JsonWriter& json, const ProfileGroup& g) {
    json.beginObject();
    json.value("Name", g.nameText());
    json.value("Exe", g.exeText());
    json.value("DPI", g.dpi);
    json.beginArray("buttons");
    for (const ButtonAssignment& b : g.buttons) {
        writeButton(json, b);
    }
    json.endArray();
    json.endObject();
}

}  // namespace

QString settingsJson(const MouseSettings& s) {
    JsonWriter json;
    json.beginObject();
    for (const common::SettingKey& k : common::kLeadingSettingKeys) {
        // Each SettingKey pairs a JSON key with a pointer to a MouseSettings member, and
        // s.*(k.field) reads that member, so an entry added to the table shows up here with no
        // change to this code.
        json.value(k.key, s.*(k.field));
    }
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        // Each stage becomes a nested object named by its file key, converted to Latin-1 for the
        // writer.
        json.beginObject(common::dpiStageKey(i).toLatin1().constData());
        json.value("split", s.dpiStages[i].split);
        json.value("level", s.dpiStages[i].level);
        json.value("x", s.dpiStages[i].x);
        json.value("y", s.dpiStages[i].y);
        json.endObject();
    }
    for (int i = 0; i < MouseSettings::kLedModes; ++i) {
        json.beginObject(common::ledModeKey(i).toLatin1().constData());
        json.value("first", s.ledModes[i].first);
        json.value("level", s.ledModes[i].level);
        json.value("speed", s.ledModes[i].speed);
        json.endObject();
    }
    for (const common::SettingKey& k : common::kTrailingSettingKeys) {
        json.value(k.key, s.*(k.field));
    }
    json.beginArray("groups");
    for (const ProfileGroup& g : s.groups) {
        writeGroup(json, g);
    }
    json.endArray();
    json.endObject();
    return json.text();
}

QString macroJson(int count, int loopTime, const common::MacroBlock& block, bool eventsRead) {
    JsonWriter json;
    json.beginObject();
    json.value("Count", count);
    json.value("LoopTime", loopTime);
    json.beginArray("events");
    // Events are listed only when the block was read; otherwise "events" is an empty array while
    // Count and LoopTime still appear. Each event prints as its first three bytes in memory, such
    // as "84 E0 00".
    for (int i = 0; eventsRead && i < count; ++i) {
        json.value(hex(reinterpret_cast<const uint8_t*>(&block.events[i]), 3, " "));
    }
    json.endArray();
    json.endObject();
    return json.text();
}

}  // namespace tx::ctl
