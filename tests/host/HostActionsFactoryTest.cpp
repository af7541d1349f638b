// Without a display (and, here, without /dev/uinput) the service still gets
// host actions, says once why they cannot work, and keeps running.
#include "service/host/HostActions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QStringList>

namespace {

QStringList gMessages;

void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "tx90r4.calvane") {
        gMessages << message;
    }
}

bool uinputWritable() {
    const int fd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

TEST(HostActionsFactory, WithoutDisplayLogsOnceAndKeepsWorking) {
    if (uinputWritable()) {
        GTEST_SKIP() << "/dev/uinput is writable here: keys would reach this machine";
    }
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    gMessages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);

    auto actions = tx::service::createHostActions();
    ASSERT_TRUE(actions);
    const QStringList atStart = gMessages;
    actions->perform(0x44);
    actions->perform(0x99);
    actions->applyAccelerationPreset(7);
    actions->applyAccelerationPreset(1);

    qInstallMessageHandler(previous);
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display);
    }
    ASSERT_EQ(atStart.size(), 2) << atStart.join('\n').toStdString();
    EXPECT_TRUE(atStart.filter("host actions unavailable").size() == 1);
    EXPECT_TRUE(atStart.filter("acceleration preset cannot be applied").size() == 1);
    EXPECT_EQ(gMessages, atStart);  // nothing more while it is used
}

}  // namespace
