/*
 * Works out, for each Windows virtual key, which Linux key code types the same character in the
 * session's keyboard layout. fromNames() starts from the US places. When xkbcommon compiles the
 * named keymap, it moves each character key to the lowest key that types its keysym unshifted.
 * sessionNames() takes the layout names from the environment, then the desktop's settings, then
 * the system keyboard file, falling back to US.
 */
#include "service/host/XkbKeyLayout.h"

#include "common/LinuxKeyTable.h"
#include "platform/Log.h"
#include "service/host/GSettingsKeys.h"
#include "service/host/XKeysymTable.h"

#include <xkbcommon/xkbcommon.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace tx::service {

namespace {

// xkbcommon's key codes are the Linux ones plus 8 (the X11 convention).
constexpr xkb_keycode_t kEvdevOffset = 8;

// Keys that type a character: found by what they type in the layout.
bool typesCharacter(uint8_t vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 0xBA && vk <= 0xC0) ||
           (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
}

// The Linux code of the lowest key that types keysym unshifted in the
// first group; 0 when none does.
uint16_t keyTyping(xkb_keymap* keymap, xkb_keysym_t keysym) {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    // Scanning starts at xkb code 9, which is Linux code 1, so a found key is never reported as 0,
    // the value for none. A key found at xkb code 38 comes back as 30.
    for (xkb_keycode_t code = std::max(xkb_keymap_min_keycode(keymap), kEvdevOffset + 1);
         code <= last; ++code) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        if (std::find(syms, syms + std::max(count, 0), keysym) != syms + std::max(count, 0)) {
            return static_cast<uint16_t>(code - kEvdevOffset);
        }
    }
    return 0;
}

// "fr+azerty" (a GNOME input source, an XKB layout with its variant).
XkbKeyLayout::Names namesOfSource(const QString& source) {
    // "fr+azerty" splits at the first plus into layout "fr" and variant "azerty"; "fr" alone gives
    // an empty variant. Model and options stay empty.
    const qsizetype plus = source.indexOf(QLatin1Char('+'));
    return {
        plus < 0 ? source : source.left(plus), plus < 0 ? QString() : source.mid(plus + 1), {}, {}};
}

std::optional<XkbKeyLayout::Names> gnomeNames() {
    const auto settings =
        GSettingsKeys::open("org.gnome.desktop.input-sources", {"sources", "mru-sources"});
    if (!settings) {
        return std::nullopt;
    }
    // The source in use is the most recently used one.
    for (const char* key : {"mru-sources", "sources"}) {
        // mru-sources is read before sources. Within a key, the first xkb entry with a non-empty
        // name wins, so entries of other types are passed over.
        for (const auto& [type, source] : settings->pairs(key)) {
            if (type == QLatin1String("xkb") && !source.isEmpty()) {
                return namesOfSource(source);
            }
        }
    }
    return std::nullopt;
}

QString entryOf(const QString& list, int index) {
    // Empty when the index lies past the list: entryOf("fr, us", 1) gives "us", while
    // entryOf("fr", 1) gives "".
    return list.section(QLatin1Char(','), index, index).trimmed();
}

// The layout KDE's keyboard daemon has in use, as an index into kxkbrc's
// lists; the first when it does not answer.
int kdeLayoutIndex() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
        QStringLiteral("org.kde.KeyboardLayouts"), QStringLiteral("getLayout"));
    // Blocks for at most 500 ms; no daemon, an error or an empty reply gives 0.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return 0;
    }
    bool ok = false;
    const uint index = reply.arguments().first().toUInt(&ok);
    // An answer that is not a number, or is 64 or above, also gives 0.
    return ok && index < 64 ? int(index) : 0;
}

std::optional<XkbKeyLayout::Names> kdeNames() {
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kxkbrc"));
    if (file.isEmpty()) {
        return std::nullopt;
    }
    QSettings rc(file, QSettings::IniFormat);
    // QSettings splits an unquoted "fr,us" into a list.
    const QString layouts = rc.value(QStringLiteral("Layout/LayoutList")).toStringList().join(',');
    const QString variants =
        rc.value(QStringLiteral("Layout/VariantList")).toStringList().join(',');
    int index = kdeLayoutIndex();
    // An index the list has no entry for falls back to the first entry; an empty first entry means
    // kxkbrc names no layout.
    if (entryOf(layouts, index).isEmpty()) {
        index = 0;
    }
    if (entryOf(layouts, index).isEmpty()) {
        return std::nullopt;
    }
    return XkbKeyLayout::Names{entryOf(layouts, index), entryOf(variants, index), {}, {}};
}

// XKBLAYOUT="fr,us" and its friends, as Debian's console setup keeps them.
std::optional<XkbKeyLayout::Names> systemNames() {
    QFile file(QStringLiteral("/etc/default/keyboard"));
    // A missing or unreadable file, or one larger than 64 KiB, yields nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > 65536) {
        return std::nullopt;
    }
    XkbKeyLayout::Names names;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        // Quotes are removed wherever they stand. Only the first entry of the layout and variant
        // lists is kept; model and options are taken whole.
        value.remove(QLatin1Char('"'));
        const QString name = line.left(equals).trimmed();
        if (name == QLatin1String("XKBLAYOUT")) {
            names.layout = entryOf(value, 0);
        } else if (name == QLatin1String("XKBVARIANT")) {
            names.variant = entryOf(value, 0);
        } else if (name == QLatin1String("XKBMODEL")) {
            names.model = value;
        } else if (name == QLatin1String("XKBOPTIONS")) {
            names.options = value;
        }
    }
    return names.layout.isEmpty() ? std::nullopt : std::optional(names);
}

}  // namespace

XkbKeyLayout::XkbKeyLayout() {
    for (int vk = 0; vk < 256; ++vk) {
        // Every virtual key starts at its US place, or 0 when the table has none.
        keys_[static_cast<size_t>(vk)] = common::linuxKeyForVirtualKey(static_cast<uint8_t>(vk));
    }
}

XkbKeyLayout XkbKeyLayout::fromNames(const Names& names) {
    XkbKeyLayout layout;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) {
        // Without a context, the US places are returned with compiled() false.
        return layout;
    }
    // A layout that cannot be read is told once below, not line by line.
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    // The byte arrays outlive the keymap compile, since ruleNames points into them. An empty field
    // becomes null, so xkbcommon takes its default for that field.
    const QByteArray rules[4] = {names.model.toUtf8(), names.layout.toUtf8(),
                                 names.variant.toUtf8(), names.options.toUtf8()};
    const auto field = [](const QByteArray& value) {
        return value.isEmpty() ? nullptr : value.constData();
    };
    const xkb_rule_names ruleNames{nullptr, field(rules[0]), field(rules[1]), field(rules[2]),
                                   field(rules[3])};
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context, &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap) {
        layout.compiled_ = true;
        for (int vk = 0; vk < 256; ++vk) {
            if (!typesCharacter(static_cast<uint8_t>(vk))) {
                continue;
            }
            const auto keysym =
                static_cast<xkb_keysym_t>(keysymForVirtualKey(static_cast<uint8_t>(vk)));
            // A key with no keysym, or a keysym that no key types unshifted in the first group,
            // keeps its US place.
            if (const uint16_t key = keysym ? keyTyping(keymap, keysym) : 0) {
                layout.keys_[static_cast<size_t>(vk)] = key;
            }
        }
        xkb_keymap_unref(keymap);
    } else {
        qCInfo(lcService).noquote() << "keyboard layout" << names.layout << names.variant
                                    << "cannot be read; host keys keep the US key places";
    }
    xkb_context_unref(context);
    return layout;
}

XkbKeyLayout::Names XkbKeyLayout::sessionNames() {
    // A non-empty XKB_DEFAULT_LAYOUT decides; the other three variables are taken as they are,
    // empty or not.
    if (!qEnvironmentVariableIsEmpty("XKB_DEFAULT_LAYOUT")) {
        return {
            qEnvironmentVariable("XKB_DEFAULT_LAYOUT"), qEnvironmentVariable("XKB_DEFAULT_VARIANT"),
            qEnvironmentVariable("XKB_DEFAULT_MODEL"), qEnvironmentVariable("XKB_DEFAULT_OPTIONS")};
    }
    // Upper-cased and matched as a substring, so a value such as "ubuntu:GNOME" counts as GNOME.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP").toUpper();
    std::optional<Names> found;
    if (desktop.contains("GNOME")) {
        found = gnomeNames();
    } else if (desktop.contains("KDE")) {
        found = kdeNames();
    }
    // Also reached when the desktop is neither GNOME nor KDE, or when its settings name no layout.
    if (!found) {
        found = systemNames();
    }
    return found ? *found : Names{QStringLiteral("us"), {}, {}, {}};
}

}  // namespace tx::service
