#pragma once

#include "config/controls/SkinLayout.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace tx::skingen {

// Draws every skin image and writes every skin description file of the
// configuration program into a program folder.
class SkinGenerator {
public:
    explicit SkinGenerator(const QString& programFolder);

    // False when a file could not be written (the message names it).
    bool run(QString* error);
    // The application icon in the usual sizes of an icon theme:
    // <themeFolder>/<n>x<n>/apps/<name>.png.
    static bool writeIconTheme(const QString& themeFolder, const QString& name, QString* error);

private:
    enum class Look { Face, Over, Down, Disabled, Mask };
    using Captions = std::vector<std::pair<int, QString>>;
    struct ScreenKey {
        const char* key;
        QString file;
    };

    bool mainWindow();
    bool buttonPage();
    bool advancePage();
    bool colorPage();
    bool macroPage();
    bool singleKeyDialog();
    bool shiftDialog();
    bool gunfireDialog();
    bool xshootDialog();
    bool macroSelDialog();
    bool menus();
    bool fixedImages();
    bool macroNameMenu();
    bool appIcon();
    static QImage iconPicture();

    QImage mainFace(Look look, int page);
    QImage dialogFace(Look look, const QString& title, bool closeButton = true);
    void controls(class SkinPainter& skin, std::span<const controls::layout::Control> list,
                  Look look);
    void control(class SkinPainter& skin, const controls::layout::Control& c, Look look);
    QImage menuPicture(int width, int rows, Look look, std::vector<int> subMenuRows = {});

    bool save(const QImage& image, const QString& relativePath, const char* format = "PNG");
    bool writeSkin(const QString& relativePath, const std::vector<ScreenKey>& screen,
                   const Captions& captions);
    static void addCaptions(Captions& out, std::span<const controls::layout::Control> list);

    QDir folder_;
    QString error_;
};

}  // namespace tx::skingen
