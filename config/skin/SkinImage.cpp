/*
 * Loads skin images as premultiplied ARGB32 and crops them. Any failure comes back as a null image
 * rather than an error.
 */
#include "config/skin/SkinImage.h"

#include "config/skin/SkinGlobals.h"

namespace tx::skin {

QImage SkinImage::load(const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    return loadPath(SkinGlobals::SkinFolder() + name);
}

QImage SkinImage::loadPath(const QString& path) {
    QImage image(path);
    if (image.isNull()) {
        return {};
    }
    // Converting at load time gives every loaded skin image the same pixel format.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

QImage SkinImage::CropImage(const QImage& image, int x, int y, int width, int height) {
    // A rectangle that lies partly outside is rejected, not clipped: on a 100x50 image, x=90 with
    // width=20 reaches 110 > 100 and returns null.
    if (image.isNull() || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > image.width() || y + height > image.height()) {
        return {};
    }
    return image.copy(x, y, width, height);
}

QSize SkinImage::LoadPictureFile(const QString& path, QImage& picture) {
    picture = loadPath(path);
    // A failed load leaves picture null, and the size returned is 0x0.
    return picture.size().isValid() ? picture.size() : QSize(0, 0);
}

}  // namespace tx::skin
