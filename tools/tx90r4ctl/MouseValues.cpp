/*
 * Converts between the mouse's stored setting values and the words a person types or reads: DPI
 * stage levels, polling-rate codes, LedColor values, lighting modes and button function codes.
 * Each reverse lookup searches the same source its forward conversion uses, so a value is accepted
 * only if converting it forward gives exactly that value. Button names come from one list built on
 * first use, with aliases ahead of generated names; functionOf checks the aliases first and
 * functionNames lists them first.
 */
#include "MouseValues.h"

#include "common/ButtonFunction.h"
#include "common/DeviceRanges.h"
#include "common/DpiStageInfo.h"
#include "common/MouseConfig.h"

#include <algorithm>
#include <vector>

namespace tx::ctl::values {

namespace {

using common::ButtonFunction;

// Indexed by mode minus one, so modes 1-4 map to these names in this order; modeName, modeOf and
// modeNames all rely on it.
constexpr const char* kModeNames[] = {"steady", "breathing", "cycle", "flashing"};

struct Named {
    const char* name;
    uint8_t code;
};
// Short names placed ahead of the generated names, so functionOf tries them first and
// functionNames lists them first.
constexpr Named kAliases[] = {{"left", common::kCodeClick},
                              {"right", common::kCodeMenu},
                              {"double-click", common::kCodeDoubleClick},
                              {"back", common::kCodeButton4},
                              {"forward", common::kCodeButton5},
                              {"off", common::kCodeOff}};

// Codes whose function needs parameters that only the window's dialogs ask
// for (a key, a macro, rapid fire, DPI shift, the rapid-fire key).
bool takesParameters(uint8_t code) {
    switch (code) {
        case common::kCodeKey:
        case common::kCodeMacro:
        case common::kCodeRapidFire:
        case common::kCodeDpiShift:
        case common::kCodeGunFire:
            return true;
        default:
            return false;
    }
}

// Turns the library's name key into the command-line spelling (a key FOO_BAR becomes foo-bar); a
// code with no key gives an empty string, which callers treat as having no name.
QString nameOfCode(uint8_t code) {
    const char* key = ButtonFunction::nameKey(code);
    return key ? QString::fromLatin1(key).toLower().replace(u'_', u'-') : QString();
}

struct Alias {
    QString name;
    uint8_t code;
};

// The functions a button can be given here, aliases first.
const std::vector<Alias>& settableFunctions() {
    // Built once, on the first call. It scans codes 1 to 254, leaving out 0 and 0xFF, and keeps
    // each code that has a name, takes no parameters and is valid. A code that an alias names may
    // also appear under its generated name.
    static const std::vector<Alias> functions = [] {
        std::vector<Alias> all;
        for (const Named& alias : kAliases) {
            all.push_back({QString::fromLatin1(alias.name), alias.code});
        }
        for (int code = 1; code < 0xFF; ++code) {
            const QString name = nameOfCode(uint8_t(code));
            if (!name.isEmpty() && !takesParameters(uint8_t(code)) &&
                ButtonFunction::isValid(uint8_t(code))) {
                all.push_back({name, uint8_t(code)});
            }
        }
        return all;
    }();
    return functions;
}

}  // namespace

int dpiOfLevel(int level) {
    return common::dpiOfLevel(level);
}

// Linear search over the device's level range that returns the first level whose DPI matches
// exactly; a DPI between two stages gives nullopt, not the nearest level.
std::optional<int> levelOfDpi(int dpi) {
    for (int level = common::DeviceRanges::kMinDpiLevel;
         level <= common::DeviceRanges::kMaxDpiLevel; ++level) {
        if (dpiOfLevel(level) == dpi) {
            return level;
        }
    }
    return std::nullopt;
}

// Every offered DPI in level order, separated by spaces.
QString dpiChoices() {
    QStringList all;
    for (int level = common::DeviceRanges::kMinDpiLevel;
         level <= common::DeviceRanges::kMaxDpiLevel; ++level) {
        all << QString::number(dpiOfLevel(level));
    }
    return all.join(u' ');
}

int hertzOfRate(int code) {
    return common::MouseConfig::hertzOfRate(code);
}

// The same exact-match reverse search as levelOfDpi, over kRateCodes; a rate that no code gives
// returns nullopt.
std::optional<int> rateOfHertz(int hertz) {
    for (const int c : common::MouseConfig::kRateCodes) {
        if (hertzOfRate(c) == hertz) {
            return c;
        }
    }
    return std::nullopt;
}

// Prints the low byte first as red, then green, then bits 16-23 as blue, each as two lowercase hex
// digits, and ignores the top byte; 0x0000FF gives "#ff0000".
QString colourText(int32_t ledColor) {
    const uint32_t c = uint32_t(ledColor);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QChar(u'0'))
        .arg((c >> 8) & 0xFF, 2, 16, QChar(u'0'))
        .arg((c >> 16) & 0xFF, 2, 16, QChar(u'0'));
}

std::optional<int32_t> colourOf(const QString& text) {
    const QString hex = text.startsWith(u'#') ? text.mid(1) : text;
    // Six hexadecimal digits and nothing else: toUInt alone would also take
    // a sign, spaces or a 0x prefix and read another colour.
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // The '#' is optional, but exactly six digits must follow.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), isHexDigit)) {
        return std::nullopt;
    }
    const uint32_t rgb = hex.toUInt(nullptr, 16);
    // Swaps the outer bytes back to LedColor order: "#123456" reads as 0x123456 and becomes
    // 0x563412, the reverse of colourText.
    return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

QString modeName(int mode) {
    // A stored mode outside 1-4 prints as "mode N" rather than being dropped.
    return mode >= 1 && mode <= 4 ? QString::fromLatin1(kModeNames[mode - 1])
                                  : QStringLiteral("mode %1").arg(mode);
}

// Takes the name in any case or the digit itself, so "Breathing" and "2" both give 2.
std::optional<int> modeOf(const QString& name) {
    for (int mode = 1; mode <= 4; ++mode) {
        if (name.compare(QLatin1String(kModeNames[mode - 1]), Qt::CaseInsensitive) == 0 ||
            name == QString::number(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

QStringList modeNames() {
    QStringList names;
    for (const char* name : kModeNames) {
        names << QString::fromLatin1(name);
    }
    return names;
}

QString functionName(const common::ButtonAssignment& record) {
    // Key and macro need parameters, so the settable list leaves them out and they are named here;
    // any other code with no name key shows as "code N".
    if (record.code == common::kCodeKey) {
        return QStringLiteral("key");
    }
    if (record.code == common::kCodeMacro) {
        return QStringLiteral("macro");
    }
    const QString name = nameOfCode(record.code);
    return name.isEmpty() ? QStringLiteral("code %1").arg(record.code) : name;
}

std::optional<uint8_t> functionOf(const QString& name) {
    // Lowercased because every stored name is lowercase (the aliases are lowercase literals and
    // generated names pass through toLower), so "Back" matches "back".
    const QString wanted = name.toLower();
    for (const Alias& function : settableFunctions()) {
        if (wanted == function.name) {
            return function.code;
        }
    }
    return std::nullopt;
}

QStringList functionNames() {
    QStringList names;
    for (const Alias& function : settableFunctions()) {
        names << function.name;
    }
    return names;
}

}  // namespace tx::ctl::values
