#pragma once

#include "common/ProfileFile.h"
#include "config/controls/SkinPicture.h"

#include <QImage>
#include <QString>

namespace tx::controls {

// One skin description file: the images its "Screen" keys name and the
// captions of its "BUTTONPOS" keys. A missing file reads as empty values.
class SkinFile {
public:
    // Relative to the program folder, e.g. "skins/skin_main.ini".
    explicit SkinFile(const QString& relativePath);

    // The file name under "Screen"/key.
    QString imageName(const char* key) const;
    // The image named by "Screen"/key, loaded from the skin folder.
    QImage image(const char* key) const;
    // The same picture, decoded when first used.
    SkinPicture picture(const char* key) const;
    // The caption under "BUTTONPOS"/number; empty when missing or for 0.
    QString caption(int number) const;

private:
    common::ProfileFile file_;
};

}  // namespace tx::controls
