// Draws the configuration program's skin: every face, menu picture and
// fixed image, every skin description file, and the application icon, into
// the program folder given as the only argument.

#include "SkinGenerator.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    // Fonts need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    if (!tx::skingen::SkinGenerator(QString::fromLocal8Bit(argv[1])).run(&error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
