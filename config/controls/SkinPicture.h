#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace tx::controls {

// A skin picture that is decoded when it is first drawn or measured, not
// when the control that shows it is made: a window builds every page's
// controls at start but shows one page. A whole file, a cut-out of another
// picture (decoding that one when needed), or an image already at hand.
// Copies share the decoded image. For the user-interface thread only.
class SkinPicture {
public:
    SkinPicture() = default;
    // An image already decoded (implicit: every QImage is one).
    SkinPicture(const QImage& image);  // NOLINT(google-explicit-constructor)
    // The file at path, decoded as SkinImage::loadPath does.
    static SkinPicture file(const QString& path);
    // The rectangle of this picture, as SkinImage::CropImage cuts it.
    SkinPicture cropped(int x, int y, int width, int height) const;

    // The image, decoded now if it was not yet; empty for a missing or
    // undecodable file.
    const QImage& image() const;
    bool isDecoded() const;

private:
    struct State {
        std::function<QImage()> decode;
        QImage image;
    };
    explicit SkinPicture(std::function<QImage()> decode);

    std::shared_ptr<State> state_;
};

}  // namespace tx::controls
