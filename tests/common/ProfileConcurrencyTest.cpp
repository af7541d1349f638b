// Two processes writing one settings file, and a writer killed mid-save.
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"

#include "ProgramRunner.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

using namespace tx::common;
using tx::test::ProgramRunner;

namespace {

QString writer() {
    return tx::test::testBinDir() + QStringLiteral("/tx_profile_writer");
}

TEST(ProfileConcurrencyTest, TwoWritersOfDifferentKeysLoseNothing) {
    // 2 x 1,000 flushed replacements: some seconds on a slow disk.
    tx::test::TestFolders folders;
    const QString path = folders.scratch() + QStringLiteral("/Mouse.ini");
    ProfileFile::setCacheEnabled(false);  // each check below parses the file anew
    constexpr int kWrites = 1000;
    ProgramRunner a(writer(), {"keys", path, "A", QString::number(kWrites)});
    ProgramRunner b(writer(), {"keys", path, "B", QString::number(kWrites)});
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());

    // Meanwhile the file always parses: keys only grow, in order. Between
    // two checks the reader waits for a writer's end as long as the last
    // check took, so it leaves the writers at least half a core (a reader
    // without pause made the run three times longer under the sanitizers).
    int lastCount = 0;
    qint64 lastCheckMs = 0;
    while (a.running() || b.running()) {
        (a.running() ? a : b).process().waitForFinished(int(std::max<qint64>(1, lastCheckMs)));
        QElapsedTimer check;
        check.start();
        const QStringList keys = ProfileFile(path).keyNames(QStringLiteral("Keys"));
        EXPECT_GE(keys.size(), lastCount);
        lastCount = int(keys.size());
        lastCheckMs = check.elapsed();
    }
    EXPECT_EQ(a.waitForExit(), 0) << a.readStderr().constData();
    EXPECT_EQ(b.waitForExit(), 0) << b.readStderr().constData();

    ProfileFile file(path);
    EXPECT_EQ(file.keyNames(QStringLiteral("Keys")).size(), 2 * kWrites);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(file.GetInt(QStringLiteral("Keys"), QStringLiteral("A%1").arg(i), -1), i);
        EXPECT_EQ(file.GetInt(QStringLiteral("Keys"), QStringLiteral("B%1").arg(i), -1), i);
    }
    ProfileFile::setCacheEnabled(true);
}

TEST(ProfileConcurrencyTest, KilledSaveLeavesTheOldOrTheNewFile) {
    tx::test::TestFolders folders;
    const QString path = folders.scratch() + QStringLiteral("/Mouse.ini");
    std::mt19937 random(12345);
    for (int attempt = 0; attempt < 12; ++attempt) {
        ProgramRunner saver(writer(), {"save", path});
        ASSERT_TRUE(saver.start());
        ASSERT_TRUE(saver.process().waitForReadyRead(20000));
        ASSERT_TRUE(saver.readStdout().contains("ready"));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        saver.kill();
        saver.waitForExit();

        // Every record of the file is whole and from one and the same save.
        ProfileFile file(path);
        const int round = file.GetInt(QStringLiteral("Setting"), QStringLiteral("LeftCount"), -1);
        ASSERT_GE(round, 0) << "attempt " << attempt;
        for (int p = 0; p < 5; ++p) {
            const QString section = MouseSettings::groupSection(p);
            EXPECT_EQ(file.GetInt(section, QStringLiteral("DPI"), -2), round);
            for (int b = 1; b <= 11; ++b) {
                ButtonAssignment r;
                ASSERT_TRUE(file.GetStruct(section, QStringLiteral("ButtonAssigned%1").arg(b), &r,
                                           sizeof r))
                    << "attempt " << attempt << " group " << p << " button " << b;
                EXPECT_EQ(r.keys[0], round & 0xFF);
            }
        }
    }
    // The next write clears what the killed writers left behind.
    ASSERT_TRUE(ProfileFile(path).WriteInt(QStringLiteral("Setting"), QStringLiteral("X"), 1));
    EXPECT_EQ(QDir(folders.scratch()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Mouse.ini"});
}

}  // namespace
