#pragma once

#include "ProgramRunner.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

namespace tx::test {

// Each test gets private folders and a program folder of its own in which
// the companion runs beside a stand-in "TX90R4" (tx_standin_config) that
// logs what the configuration window receives.
class TrayFixture : public ::testing::Test {
protected:
    TrayFixture();
    ~TrayFixture() override;

    QString programFolder() const { return programFolder_; }
    // Starts the companion from the program folder and waits for its window.
    std::unique_ptr<ProgramRunner> startTray();
    // Starts a configuration window stand-in from outside the program folder.
    std::unique_ptr<ProgramRunner> startConfigWindow();
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Writes Strings.xml into the program folder.
    void writeStrings(const QByteArray& xml) { writeFile(programFolder_ + "Strings.xml", xml); }
    void removeStrings();
    // The stand-ins' log: "started" and "<message> <wParam> <lParam>" lines.
    QStringList standInLog() const;
    // Waits until the log holds the line count times.
    bool waitForLogLine(const QString& line, int count = 1) const;

    TestFolders folders_;
    QString programFolder_;
    QString logPath_;
};

}  // namespace tx::test
