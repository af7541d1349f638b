/*
 * Keeps process-wide skin settings in function-local statics. The program folder is found lazily
 * from the platform and can be overridden. An optional interface font family is laid over the
 * application's default font.
 */
#include "config/skin/SkinGlobals.h"

#include "config/skin/SkinFiles.h"
#include "platform/Folders.h"

#include <QGuiApplication>

namespace tx::skin {

namespace {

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
    // An empty value means unset, so setting an empty folder makes the next call look up the
    // platform folder again.
    if (programFolder().isEmpty()) {
        programFolder() = platform::Folders::program();
    }
    return programFolder();
}

void SkinGlobals::setProgramFolder(const QString& folder) {
    // A trailing slash is added so relative names can be joined on directly: "/opt/tx" becomes
    // "/opt/tx/". An empty value is left empty.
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

QFont SkinGlobals::interfaceFont(int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    if (!fontFace().isEmpty()) {
        font.setFamily(fontFace());
    }
    // Pixel sizes below 1 are raised to 1; for example, 0 or -4 both become 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    return font;
}

}  // namespace tx::skin
