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
    EXPECT_TRUE(atStart.filter("71-tx90r4-uinput.rules").size() == 1);  // the way out
    EXPECT_TRUE(atStart.filter("acceleration preset cannot be applied").size() == 1);
    EXPECT_EQ(gMessages, atStart);  // nothing more while it is used
}

// An injector that only tells which backend made it.
class NamedInjector : public tx::service::KeyInjector {
public:
    explicit NamedInjector(const char* backend) : name(backend) {}
    void keybdEvent(uint8_t, uint8_t, uint32_t, uintptr_t) override {}
    const char* name;
};

TEST(HostActionsFactory, KeysGoThroughXTestOnX11AndUinputOnWayland) {
    const struct {
        bool wayland;
        bool xtest;  // whether each backend can be made
        bool uinput;
        const char* chosen;
    } cases[] = {
        {false, true, true, "XTest"},  // the user's layout makes the shortcut
        {false, false, true, "uinput"},
        {true, true, true, "uinput"},  // XTest would reach X clients only
        {true, true, false, "XTest"},
        {false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        auto maker = [](bool works, const char* name) -> tx::service::KeyInjectorMaker {
            return [works, name]() -> std::unique_ptr<tx::service::KeyInjector> {
                return works ? std::make_unique<NamedInjector>(name) : nullptr;
            };
        };
        const auto injector = tx::service::createKeyInjector(c.wayland, maker(c.xtest, "XTest"),
                                                             maker(c.uinput, "uinput"));
        const auto* named = dynamic_cast<const NamedInjector*>(injector.get());
        EXPECT_EQ(named ? std::string(named->name) : std::string(),
                  c.chosen ? std::string(c.chosen) : std::string())
            << c.wayland << c.xtest << c.uinput;
    }
}

}  // namespace
