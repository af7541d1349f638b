#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tx::controls {

// Loading and cutting of skin images. A missing or undecodable file gives
// an empty (null) image, whose width and height read as 0 and which draws
// nothing.
class SkinImage {
public:
    // SkinFolder + name; empty name: empty image. Images are kept in the
    // premultiplied format, so drawing them needs no conversion.
    static QImage load(const QString& name);
    // Any path.
    static QImage loadPath(const QString& path);
    // Starts decoding these skin images (names as for load) on worker
    // threads; a later load() of such a name waits for its result instead
    // of decoding again. Lets a window decode its faces while it creates its
    // controls.
    static void prefetch(const QStringList& names);
    // The rectangle of the image as a new image, or an empty one when the
    // source is empty or the rectangle does not lie inside it.
    static QImage CropImage(const QImage& image, int x, int y, int width, int height);
    // Decodes the file into picture and returns its size; a missing or
    // undecodable file leaves picture empty and returns 0 x 0.
    static QSize LoadPictureFile(const QString& path, QImage& picture);
};

}  // namespace tx::controls
