#include "TrayFixture.h"

#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"

#include <QDir>
#include <QFile>
#include <chrono>

namespace tx::test {

TrayFixture::TrayFixture()
    : programFolder_(folders_.scratch() + QStringLiteral("/program/")),
      logPath_(folders_.scratch() + QStringLiteral("/standin.log")) {
    QDir().mkpath(programFolder_);
    // These are EXPECTs, not ASSERTs, because a constructor cannot return early; a failed copy
    // marks the test as failed and lets it go on.
    EXPECT_TRUE(QFile::copy(binDir() + QStringLiteral("/lumet"), programFolder_ + "lumet"));
    EXPECT_TRUE(QFile::copy(testBinDir() + QStringLiteral("/tx_standin_config"),
                            programFolder_ + "TX90R4"));
    qputenv("TX90R4_STANDIN_LOG", QFile::encodeName(logPath_));
}

TrayFixture::~TrayFixture() {
    // A stand-in the companion started is detached from us: ask it to end,
    // and wait for its answer, which comes after it logged the message, so
    // that nothing writes into the scratch folder while it is being removed.
    platform::WindowLink::sendWithin(std::chrono::seconds(5),
                                     QString::fromLatin1(msg::kConfigTitle), platform::WM_CLOSE);
    qunsetenv("TX90R4_STANDIN_LOG");
}

std::unique_ptr<ProgramRunner> TrayFixture::startTray() {
    auto tray = std::make_unique<ProgramRunner>(programFolder_ + "lumet");
    EXPECT_TRUE(tray->start());
    EXPECT_TRUE(tray->waitForWindow(QString::fromLatin1(msg::kTrayTitle)));
    return tray;
}

std::unique_ptr<ProgramRunner> TrayFixture::startConfigWindow() {
    auto config = std::make_unique<ProgramRunner>(testBinDir() + "/tx_standin_config");
    EXPECT_TRUE(config->start());
    EXPECT_TRUE(config->waitForWindow(QString::fromLatin1(msg::kConfigTitle)));
    return config;
}

void TrayFixture::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TrayFixture::removeStrings() {
    QFile::remove(programFolder_ + "Strings.xml");
}

QStringList TrayFixture::standInLog() const {
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // SkipEmptyParts drops the empty piece after the final newline, so the list holds only logged
    // lines.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool TrayFixture::waitForLogLine(const QString& line, int count) const {
    // It counts lines equal to the whole text; with count 2 it waits for a second "started", for
    // instance.
    return pumpUntil([&] { return standInLog().count(line) >= count; });
}

}  // namespace tx::test
