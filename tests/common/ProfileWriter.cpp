// A second process for the settings-file tests:
//   tx_profile_writer keys FILE PREFIX N   writes PREFIX0..PREFIX<N-1> one write each
//   tx_profile_writer save FILE            saves a whole record again and again,
//                                          printing "ready" after the first save
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "keys") == 0) {
        tx::common::ProfileFile file(QString::fromLocal8Bit(argv[2]));
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        const int n = std::atoi(argv[4]);
        for (int i = 0; i < n; ++i) {
            if (!file.WriteInt(QStringLiteral("Keys"), prefix + QString::number(i), i)) {
                std::fprintf(stderr, "write %d failed\n", i);
                return 1;
            }
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "save") == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        auto settings = std::make_unique<tx::common::MouseSettings>();
        settings->setDefaults();
        for (int round = 0;; ++round) {
            settings->leftCount = round;
            for (auto& group : settings->groups) {
                group.dpi = round;
                for (auto& button : group.buttons) {
                    std::memset(button.keys, round & 0xFF, sizeof button.keys);
                }
            }
            settings->save(path);
            if (round == 0) {
                std::printf("ready\n");
                std::fflush(stdout);
            }
        }
    }
    return 2;
}
