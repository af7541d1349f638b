// Writes the default Mouse.ini of the program folder: the shipped defaults,
// through the settings store's own save routine.
//   tx_make_default_settings OUTPUT
#include "common/MouseSettings.h"

#include <QFile>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    QFile::remove(path);  // a fresh file, not a merge into an old one

    auto settings = std::make_unique<tx::common::MouseSettings>();
    settings->setShippedDefaults();
    // No pending changes: a new installation takes what the mouse holds.
    if (!settings->save(path, tx::common::PendingChanges::Marker::Keep)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
