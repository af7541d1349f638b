#pragma once

#include <QFont>
#include <QString>

namespace tx::controls {

// The program-wide values every skinned window reads: the program folder
// (with a trailing '/'), the skin folder inside it and the interface font
// face. The main window sets them while it is created.
class SkinGlobals {
public:
    // Until set: the folder of the running executable.
    static QString ProgramFolder();
    static void setProgramFolder(const QString& folder);
    // ProgramFolder() + "skins/".
    static QString SkinFolder();
    // Empty lets the system choose its default face.
    static QString InterfaceFontFace();
    static void setInterfaceFontFace(const QString& face);
    // A font of the interface face whose cell (ascent plus descent) is at
    // most `height` pixels, as tall as possible; with an empty face the
    // application's default family.
    static QFont interfaceFont(int height, QFont::Weight weight = QFont::Normal);
    // A text of the program folder's Strings.xml (empty when missing).
    static QString text(const char* section, const char* key);
};

}  // namespace tx::controls
