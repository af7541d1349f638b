/*
 * Reads one skin description file under the program folder. Image names come from its screen
 * section and are loaded, or turned into pictures, from the skin folder. Captions come from its
 * captions section by number.
 */
#include "config/controls/SkinFile.h"

#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"

namespace tx::controls {

SkinFile::SkinFile(const QString& relativePath)
    : file_(SkinGlobals::ProgramFolder() + relativePath) {}

QString SkinFile::imageName(const char* key) const {
    return file_.GetString(QString::fromLatin1(files::kScreen), QString::fromLatin1(key));
}

QImage SkinFile::image(const char* key) const {
    return SkinImage::load(imageName(key));
}

SkinPicture SkinFile::picture(const char* key) const {
    const QString name = imageName(key);
    // An image entry missing from the file gives an empty picture rather than a path to the skin
    // folder itself.
    return name.isEmpty() ? SkinPicture() : SkinPicture::file(SkinGlobals::SkinFolder() + name);
}

QString SkinFile::caption(int number) const {
    // Number 0 means no caption, and no lookup is made.
    if (number == 0) {
        return {};
    }
    return file_.GetString(QString::fromLatin1(files::kCaptions), QString::number(number));
}

}  // namespace tx::controls
