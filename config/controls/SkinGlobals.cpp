/*
 * Keeps the program folder and the interface font face in function-local statics shared by every
 * caller, and builds paths, language strings and fonts from them. ProgramFolder fills the folder
 * from the platform on first read unless setProgramFolder ran earlier; SkinFolder and text both
 * read through it. interfaceFont searches pixel sizes downward and caches each result.
 */
#include "config/controls/SkinGlobals.h"

#include "xml/LanguageStrings.h"

#include "config/controls/SkinFiles.h"
#include "platform/Folders.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>

namespace tx::controls {

namespace {

// A function-local static is built on first use, so its use does not depend on the order in which
// globals are initialised.
QString& programFolder() {
    static QString folder;
    return folder;
}

QString& fontFace() {
    static QString face;
    return face;
}

}  // namespace

QString SkinGlobals::ProgramFolder() {
    // An empty folder counts as unset, so setProgramFolder("") brings back the executable's folder
    // on the next read.
    if (programFolder().isEmpty()) {
        programFolder() = platform::Folders::program();
    }
    return programFolder();
}

QString SkinGlobals::text(const char* section, const char* key) {
    return xml::GetLanguageString(ProgramFolder() + QStringLiteral("Strings.xml"),
                                  QString::fromLatin1(section), QString::fromLatin1(key));
}

void SkinGlobals::setProgramFolder(const QString& folder) {
    // Adds '/' only when it is missing and the folder is not empty, e.g. "/opt/tx" becomes
    // "/opt/tx/", so SkinFolder() and the Strings.xml path join correctly.
    programFolder() = folder.endsWith('/') || folder.isEmpty() ? folder : folder + '/';
}

QString SkinGlobals::SkinFolder() {
    return ProgramFolder() + QString::fromLatin1(files::kSkinFolder);
}

QString SkinGlobals::InterfaceFontFace() {
    return fontFace();
}

void SkinGlobals::setInterfaceFontFace(const QString& face) {
    fontFace() = face;
}

QFont SkinGlobals::interfaceFont(int height, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    if (!fontFace().isEmpty()) {
        font.setFamily(fontFace());
    }
    font.setWeight(weight);
    height = std::max(1, height);
    // The height is the font's cell (ascent plus descent), not its em size:
    // the largest pixel size whose cell fits, found once per face, height
    // and weight.
    static QHash<QString, int> sizes;
    // The key uses the family after setFamily, so each face, height and weight gets its own entry
    // in the cache.
    const QString key = QStringLiteral("%1/%2/%3").arg(font.family()).arg(height).arg(weight);
    auto found = sizes.constFind(key);
    if (found == sizes.constEnd()) {
        int size = height;
        // For example, height 20 tries 20, 19 and so on, and stops at the first size whose ascent
        // plus descent is at most 20. If no size down to 2 fits, size 1 is kept without being
        // measured.
        for (; size > 1; --size) {
            font.setPixelSize(size);
            const QFontMetrics metrics(font);
            if (metrics.ascent() + metrics.descent() <= height) {
                break;
            }
        }
        found = sizes.insert(key, size);
    }
    font.setPixelSize(*found);
    return font;
}

}  // namespace tx::controls
