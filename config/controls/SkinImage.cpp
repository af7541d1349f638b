/*
 * Decodes skin images to premultiplied ARGB, optionally ahead of time. prefetch starts one
 * asynchronous decode per skin-folder path and parks its future in a map guarded by a mutex. load
 * takes that future out, so each prefetched result serves only one load, and a later load decodes
 * again.
 */
#include "config/controls/SkinImage.h"

#include "config/controls/SkinGlobals.h"

#include <future>
#include <map>
#include <mutex>

namespace tx::controls {

namespace {

std::mutex prefetchMutex;
std::map<QString, std::future<QImage>>& prefetched() {
    static std::map<QString, std::future<QImage>> images;
    return images;
}

}  // namespace

void SkinImage::prefetch(const QStringList& names) {
    std::lock_guard lock(prefetchMutex);
    for (const QString& name : names) {
        const QString path = SkinGlobals::SkinFolder() + name;
        // Empty names and paths already pending are skipped, so a repeated prefetch starts no
        // second decode.
        if (!name.isEmpty() && !prefetched().count(path)) {
            prefetched().emplace(path,
                                 std::async(std::launch::async, [path] { return loadPath(path); }));
        }
    }
}

QImage SkinImage::load(const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    const QString path = SkinGlobals::SkinFolder() + name;
    std::future<QImage> pending;
    {
        std::lock_guard lock(prefetchMutex);
        if (auto it = prefetched().find(path); it != prefetched().end()) {
            // The future is moved out and erased under the lock but waited on after the lock is
            // released, so other prefetches and loads are not held up by this decode.
            pending = std::move(it->second);
            prefetched().erase(it);
        }
    }
    return pending.valid() ? pending.get() : loadPath(path);
}

QImage SkinImage::loadPath(const QString& path) {
    QImage image(path);
    if (image.isNull()) {
        return {};
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

QImage SkinImage::CropImage(const QImage& image, int x, int y, int width, int height) {
    // The rectangle must lie wholly inside the image: in a 100-pixel-wide image, x 90 with width
    // 20 gives an empty image.
    if (image.isNull() || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > image.width() || y + height > image.height()) {
        return {};
    }
    return image.copy(x, y, width, height);
}

QSize SkinImage::LoadPictureFile(const QString& path, QImage& picture) {
    picture = loadPath(path);
    return picture.size().isValid() ? picture.size() : QSize(0, 0);
}

}  // namespace tx::controls
