#pragma once

#include <QString>
#include <cstdint>

namespace tx::keys {

// The fixed key tables: Windows virtual-key codes (what the keyboard hook and
// the key capture dialog report), HID keyboard usages (what the mouse and the
// macro files store) and the names shown to the user.
class KeyTables {
public:
    // Name ids with a meaning outside the key table.
    static constexpr int kLeftButtonName = 1;
    static constexpr int kRightButtonName = 2;
    static constexpr int kMiddleButtonName = 4;
    static constexpr int kLeftWindowsName = 244;
    static constexpr int kRightWindowsName = 245;

    // The HID usage of a virtual key; 0 when it has none.
    static int Usage(int key);
    // The virtual key of a HID usage; 0 when none has it.
    static int KeyOfUsage(int usage);
    // The long-name id of a virtual key; 0 when it has none.
    static int NameId(int key);
    // The long name of an id; empty for ids without text, 0 and above 245.
    // Ids 1, 2 and 4 (the mouse buttons) are the language texts of "CLICK",
    // "MENU" and "MIDDLE" (section "BUTTONPAGE") of languageFile, by default
    // the program folder's Strings.xml.
    static QString LongName(int id, const QString& languageFile = QString());
    // LongName(NameId(key)).
    static QString KeyLongName(int key, const QString& languageFile = QString());
    // The long name of the key of a usage: KeyLongName(KeyOfUsage(usage)).
    static QString UsageName(int usage, const QString& languageFile = QString());
    // The short name of a virtual key (key capture display); other keys get
    // the character of the active keyboard layout, upper-case for letters.
    static QString ShortName(int key);
    // The caption of a button row assigned a single key: the short name,
    // except "Numlock" for the Num Lock key.
    static QString ButtonCaption(int key);
    // The character that key gives without modifiers: from the X11 keyboard
    // map when a display is there, else from a US layout. Empty for keys that
    // type nothing.
    static QString LayoutCharacter(int key);
    // The key that types c, without or else with Shift, in the same layout
    // (VkKeyScan's low byte); 0 when no key types it.
    static int KeyOfCharacter(QChar c);
    // The same from the US layout only.
    static QString UsLayoutCharacter(int key);
};

}  // namespace tx::keys
