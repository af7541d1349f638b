// Draws the configuration program's skin: every face, menu picture and
// fixed image, every skin description file, and the application icon, into
// the program folder given as the only argument; with --icons, the
// application icon in the sizes of an icon theme into the given folder.

#include "SkinGenerator.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    const bool icons = argc == 4 && qstrcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr,
                     "usage: %s <program folder>\n       %s --icons <theme folder> <name>\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Fonts need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    if (icons) {
        if (!tx::skingen::SkinGenerator::writeIconTheme(QString::fromLocal8Bit(argv[2]),
                                                        QString::fromLocal8Bit(argv[3]), &error)) {
            std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (!tx::skingen::SkinGenerator(QString::fromLocal8Bit(argv[1])).run(&error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
