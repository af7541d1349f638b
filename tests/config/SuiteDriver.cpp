/*
 * Test helpers for the configuration window and the virtual mouse. They send synthetic clicks,
 * find the slider column that selects a value, and read the virtual mouse's memory through its
 * dump command. MouseAndService starts the virtual mouse, then the service, and waits for the
 * service's first report. PageWindow points the skin at the build's program folder for as long as
 * the window lives.
 */
#include "SuiteDriver.h"

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowEndpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace tx::test {

void clickControl(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QPoint columnOf(const controls::CPngHSliderBar& slider, int value) {
    // Scans columns from the left and keeps the first match; valueAtClick takes parent
    // coordinates, so a slider at x=40 is asked about 45 for column 5.
    for (int x = 0; x < slider.width(); ++x) {
        if (slider.valueAtClick(slider.x() + x) == value) {
            return QPoint(x, slider.height() / 2);
        }
    }
    return {};
}

QByteArray mouseMemory() {
    QProcess dump;
    dump.start(binDir() + QStringLiteral("/tx90r4-vmouse"), {QStringLiteral("dump")});
    if (!dump.waitForFinished(20000) || dump.exitCode() != 0) {
        return {};
    }
    // The dump prints "address hexbytes" lines with a hex address, so "1a 0102" puts bytes 1 and 2
    // at offsets 26 and 27 of a zeroed 4096-byte image.
    QByteArray memory(4096, '\0');
    for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            const QByteArray bytes = QByteArray::fromHex(parts[1]);
            memory.replace(parts[0].toInt(nullptr, 16), bytes.size(), bytes);
        }
    }
    return memory;
}

MouseAndService::MouseAndService(const TestFolders& folders) {
    const QString userFile = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    common::ProfileFile(userFile).WriteInt(QStringLiteral("Setting"), QStringLiteral("TrayEnabled"),
                                           0);
    mouse_ = std::make_unique<ProgramRunner>(
        binDir() + QStringLiteral("/tx90r4-vmouse"),
        QStringList{QStringLiteral("--memory"), folders.scratch() + "/vmouse.bin"});
    // The mouse counts as up once a dump succeeds.
    if (!mouse_->start() || !pumpUntil([] { return !mouseMemory().isEmpty(); })) {
        return;
    }
    // The service announces the end of its read-back to the window.
    MessageRecorder standIn;
    // Listening under the window's title lets the service's messages reach the recorder while the
    // constructor waits.
    platform::WindowEndpoint endpoint(QString::fromLatin1(msg::kConfigTitle), &standIn);
    if (!endpoint.listen()) {
        return;
    }
    service_ = std::make_unique<ProgramRunner>(
        binDir() + QStringLiteral("/calvane"),
        QStringList{QStringLiteral("--hid"), QStringLiteral("virtual")});
    ready_ =
        service_->start() && pumpUntil([&] { return !standIn.of(msg::kMouseChanged).empty(); });
}

MouseAndService::~MouseAndService() = default;

qint64 MouseAndService::servicePid() const {
    // Zero when the service was never started.
    return service_ ? service_->pid() : 0;
}

PageWindow::PageWindow() {
    controls::SkinGlobals::setProgramFolder(binDir());
    window_ = std::make_unique<config::CQuenzaDlg>();
    window_->show();
}

PageWindow::~PageWindow() {
    // The window goes first, so the folder is cleared only after it.
    window_.reset();
    controls::SkinGlobals::setProgramFolder(QString());
}

}  // namespace tx::test
