/*
 * Each picture holds a shared State with either a pending decode function or an image. image()
 * runs the function once, stores the result and drops the function, so every copy sees the decoded
 * image. cropped captures a copy of this picture, so the source decodes only when the cut-out
 * does.
 */
#include "config/controls/SkinPicture.h"

#include "config/controls/SkinImage.h"

namespace tx::controls {

SkinPicture::SkinPicture(const QImage& image) : state_(std::make_shared<State>()) {
    state_->image = image;
}

SkinPicture::SkinPicture(std::function<QImage()> decode) : state_(std::make_shared<State>()) {
    state_->decode = std::move(decode);
}

SkinPicture SkinPicture::file(const QString& path) {
    return SkinPicture([path] { return SkinImage::loadPath(path); });
}

SkinPicture SkinPicture::cropped(int x, int y, int width, int height) const {
    const SkinPicture whole = *this;
    return SkinPicture([whole, x, y, width, height] {
        return SkinImage::CropImage(whole.image(), x, y, width, height);
    });
}

const QImage& SkinPicture::image() const {
    static const QImage empty;
    // A default-constructed picture has no state and reads as an empty image.
    if (!state_) {
        return empty;
    }
    if (state_->decode) {
        // Cleared first: the source it holds is released once decoded.
        const auto decode = std::move(state_->decode);
        state_->decode = nullptr;
        state_->image = decode();
    }
    return state_->image;
}

bool SkinPicture::isDecoded() const {
    // A picture without state counts as decoded.
    return !state_ || !state_->decode;
}

}  // namespace tx::controls
