/*
 * Reads one skin description file under the program folder. Image names come from the screen
 * section and captions from the captions section, keyed by number; images are loaded from the skin
 * folder.
 */
#include "config/skin/SkinFile.h"

#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"
#include "config/skin/SkinImage.h"

namespace tx::skin {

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
    // An empty name gives an empty SkinPicture rather than a path that names the skin folder
    // itself.
    return name.isEmpty() ? SkinPicture() : SkinPicture::file(SkinGlobals::SkinFolder() + name);
}

QString SkinFile::caption(int number) const {
    // Caption number 0 means no caption: it returns an empty string without a lookup in the file.
    if (number == 0) {
        return {};
    }
    return file_.GetString(QString::fromLatin1(files::kCaptions), QString::number(number));
}

}  // namespace tx::skin
