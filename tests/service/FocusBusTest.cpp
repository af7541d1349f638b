// The focus as the desktop's own script reports it over the session bus
// (KDE Plasma's KWin script, GNOME Shell's extension), against stand-ins of
// the desktop shells on a private bus: the calls the watcher takes, those it
// refuses, and the advice it gives when the script does not run.
#include "ProgramRunner.h"
#include "StandInShell.h"
#include "service/host/FocusReport.h"
#include "service/host/GnomeFocusWatcher.h"
#include "service/host/KWinFocusWatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <vector>

namespace tx::test {
namespace {

using common::FocusedProgram;
using service::BusFocusWatcher;
using service::FocusReport;
using service::GnomeFocusWatcher;
using service::KWinFocusWatcher;
using namespace std::chrono_literals;

// Full D-Bus error names. `StandInShell::report` returns the name of the error when a call is
// refused, and an empty string when the call is taken, as the checks below compare.
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Resolves this test binary's path through the /proc/self/exe link. The reports below carry this
// process's pid, so the executable the watcher derives from that pid must equal this path.
QString selfExecutable() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// A fixed 100 ms for queued bus messages to arrive. It is used where the check is that nothing
// happened, so there is no condition for `pumpUntil` to wait on.
void settle() {
    QTest::qWait(100);
}

// Each watcher with the shell whose calls it takes.
struct Desktop {
    // Used only as the `SCOPED_TRACE` label.
    const char* name;
    // The bus name the shell publishes, and the sender the watcher accepts calls from.
    const char* shell;
    // Builds the matching watcher behind the common `BusFocusWatcher` interface, so one loop body
    // tests both desktops.
    std::unique_ptr<BusFocusWatcher> (*make)();
};
// Index 0 is KWin and index 1 is GNOME; the advice cases below refer to entries by these indices.
const Desktop kDesktops[] = {
    {"KWin", "org.kde.KWin", [] { return std::unique_ptr<BusFocusWatcher>(new KWinFocusWatcher); }},
    {"GNOME", "org.gnome.Shell",
     [] { return std::unique_ptr<BusFocusWatcher>(new GnomeFocusWatcher); }},
};

// The callback fires only on a change. Repeating a window gives no second entry, while switching
// to no window does.
TEST(FocusBus, TheShellsCallsBecomeTheFocusedProgramOnceEach) {
    for (const Desktop& desktop : kDesktops) {
        SCOPED_TRACE(desktop.name);
        StandInShell shell(QString::fromLatin1(desktop.shell));
        ASSERT_TRUE(shell.publish());
        auto watcher = desktop.make();
        std::vector<FocusedProgram> seen;
        ASSERT_TRUE(watcher->start([&](const FocusedProgram& p) { seen.push_back(p); }));
        // `start` by itself must not call back; the first entry comes from the shell's first
        // report.
        EXPECT_TRUE(seen.empty()) << "nothing is known before the first call";

        // A script's number may come as a double (a JavaScript number).
        EXPECT_EQ(shell.report({"Gimp", "gimp", "org.gimp.GIMP", double(::getpid())}), "");
        // `report` returns when the call is answered, and the callback may run later, so the test
        // pumps events until the entry arrives.
        ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
        FocusedProgram gimp;
        gimp.windowClass = "Gimp";
        gimp.instance = "gimp";
        gimp.appId = "org.gimp.GIMP";
        // The watcher resolves the executable from the reported pid, which here is this test's own
        // process.
        gimp.executable = selfExecutable();
        EXPECT_EQ(seen[0], gimp);

        // The same window again is no change.
        EXPECT_EQ(shell.report({"Gimp", "gimp", "org.gimp.GIMP", int(::getpid())}), "");
        settle();
        EXPECT_EQ(seen.size(), 1u);

        // No window: no program.
        EXPECT_EQ(shell.report({"", "", "", 0}), "");
        ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
        EXPECT_EQ(seen[1], FocusedProgram{});
    }
}

// A call from a bus name other than KWin's is refused with AccessDenied and never reaches the
// callback.
TEST(FocusBus, OnlyTheDesktopShellIsHeard) {
    StandInShell kwin(QStringLiteral("org.kde.KWin"));
    StandInShell stranger(QStringLiteral("org.example.Stranger"));
    ASSERT_TRUE(kwin.publish());
    ASSERT_TRUE(stranger.publish());
    KWinFocusWatcher watcher;
    std::vector<FocusedProgram> seen;
    ASSERT_TRUE(watcher.start([&](const FocusedProgram& p) { seen.push_back(p); }));

    // Both shells make the identical call; only the sender's bus name differs.
    EXPECT_EQ(stranger.report({"Game", "game", "", 0}), kAccessDenied);
    settle();
    // `settle` rather than `pumpUntil`, because the expected outcome is that nothing arrives.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(kwin.report({"Game", "game", "", 0}), "");
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0].windowClass, "Game");
}

// Each malformed call gets back a specific D-Bus error, and none reaches the callback.
TEST(FocusBus, BadCallsAreRefusedByNameAndChangeNothing) {
    StandInShell shell(QStringLiteral("org.gnome.Shell"));
    ASSERT_TRUE(shell.publish());
    GnomeFocusWatcher watcher;
    std::vector<FocusedProgram> seen;
    ASSERT_TRUE(watcher.start([&](const FocusedProgram& p) { seen.push_back(p); }));

    // `arguments` is the call's argument list, `method` the member called, and `error` the last
    // part of the expected error name. The cases are: three arguments where four are taken, a
    // number where a name goes, a 5000-character name, a fractional pid, a pid string with a
    // letter, 2^40 as a pid, and an unserved method name.
    const struct {
        const char* what;
        QVariantList arguments;
        const char* method;
        const char* error;
    } cases[] = {
        {"too few", {"Gimp", "gimp", "org.gimp.GIMP"}, "WindowActivated", "InvalidArgs"},
        {"a number for a name", {7, "gimp", "", 1}, "WindowActivated", "InvalidArgs"},
        {"a name too long", {QString(5000, 'a'), "", "", 1}, "WindowActivated", "InvalidArgs"},
        {"a broken process id", {"Gimp", "", "", 1.5}, "WindowActivated", "InvalidArgs"},
        {"a process id in words", {"Gimp", "", "", "12a"}, "WindowActivated", "InvalidArgs"},
        {"an impossible process id",
         {"Gimp", "", "", qlonglong(1) << 40},
         "WindowActivated",
         "InvalidArgs"},
        {"another method", {"Gimp", "", "", 1}, "Quit", "UnknownMethod"},
    };
    // Each expected name is the org.freedesktop.DBus.Error. prefix plus the case's suffix; for
    // example, "InvalidArgs" gives org.freedesktop.DBus.Error.InvalidArgs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell.report(c.arguments, QString::fromLatin1(c.method)),
                  QStringLiteral("org.freedesktop.DBus.Error.") + c.error);
    }
    settle();
    // None of the seven refused calls produced a callback, even after the wait.
    EXPECT_TRUE(seen.empty());

    // The watcher still takes a good call.
    EXPECT_EQ(shell.report({"Gimp", "", "", 0}), "");
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
}

TEST(FocusBus, AdviceWhenOurScriptDoesNotRun) {
    // The extension state is sent as a double. The case labels pair 1 with an active extension and
    // 2 with one that is turned off.
    const auto state = [](double s) { return QVariantMap{{"uuid", "x"}, {"state", s}}; };
    const struct {
        const char* what;
        int desktop;  // index in kDesktops
        bool shellThere;
        bool scriptLoaded;
        QVariantMap extension;
        // A fragment that must appear somewhere in the single advice text, matched with
        // `contains`.
        const char* advice;  // a word the advice holds, or null for none
    } cases[] = {
        {"KWin runs the script", 0, true, true, {}, nullptr},
        {"KWin without the script", 0, true, false, {}, "KWin Scripts"},
        {"GNOME with the extension active", 1, true, true, state(1), nullptr},
        {"GNOME with the extension off", 1, true, true, state(2), "gnome-extensions enable"},
        {"GNOME without the extension", 1, true, true, {}, "gnome-extensions enable"},
        {"no shell to ask", 1, false, true, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Desktop& desktop = kDesktops[c.desktop];
        StandInShell shell(QString::fromLatin1(desktop.shell));
        // Set before `publish`, so the watcher's first question already gets these answers.
        shell.scriptLoaded = c.scriptLoaded;
        shell.extensionInfo = c.extension;
        // Without `publish` the shell's name is absent from the bus, and the watcher must then
        // give no advice.
        if (c.shellThere) {
            ASSERT_TRUE(shell.publish());
        }
        auto watcher = desktop.make();
        QStringList advice;
        watcher->setAdvice([&](const QString& text) { advice << text; });
        ASSERT_TRUE(watcher->start([](const FocusedProgram&) {}));
        if (c.shellThere) {
            // Waits until the shell has been asked at least once, so the following wait covers the
            // handling of the answer rather than a question not yet sent.
            ASSERT_TRUE(pumpUntil([&] { return shell.questions > 0; }));
        }
        // The result is ignored. The wait ends at the first advice or after 300 ms, and the size
        // checks below decide the case; expecting exactly one entry also catches repeated advice
        // within that time.
        pumpUntil([&] { return !advice.isEmpty(); }, 300ms);
        if (c.advice) {
            ASSERT_EQ(advice.size(), 1);
            EXPECT_TRUE(advice[0].contains(QLatin1String(c.advice))) << advice[0].toStdString();
        } else {
            EXPECT_TRUE(advice.isEmpty()) << advice.value(0).toStdString();
        }
    }
}

// The KWin watcher starts first, so the GNOME watcher's `start` must return false.
TEST(FocusBus, OneServiceHoldsTheName) {
    // The second as another process would: on a connection of its own.
    KWinFocusWatcher first;
    // A connection of its own makes the bus see a second client. On the shared session connection,
    // which already owns the name, a repeated claim would not be refused.
    GnomeFocusWatcher second(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tx-second")));
    ASSERT_TRUE(first.start([](const FocusedProgram&) {}));
    EXPECT_FALSE(second.start([](const FocusedProgram&) {}));
}

// `FocusReport::parse` takes the four call arguments and returns a program, or nothing with a
// reason in `why`.
TEST(FocusReportTest, ArgumentsAreCheckedAsUntrusted) {
    const QString self = selfExecutable();
    // A pid may arrive as int, unsigned, 64-bit, double, a digit string or a wrapped variant. Zero
    // and -1 are accepted with an empty executable, while "-5" as text is refused.
    const QVariant pid = qlonglong(::getpid());
    const struct {
        const char* what;
        QVariant pid;
        bool accepted;
        QString executable;
    } cases[] = {
        {"int", int(::getpid()), true, self},
        {"unsigned", uint(::getpid()), true, self},
        {"64-bit", pid, true, self},
        {"double", double(::getpid()), true, self},
        {"digits", QString::number(::getpid()), true, self},
        {"wrapped in a variant", QVariant::fromValue(QDBusVariant(int(::getpid()))), true, self},
        {"zero: not known", 0, true, ""},
        {"below zero: not known", -1, true, ""},
        {"a fraction", 2.5, false, ""},
        {"not a number", std::nan(""), false, ""},
        {"past the kernel's limit", FocusReport::kMaxPid + 1, false, ""},
        {"negative digits", "-5", false, ""},
        {"empty text", "", false, ""},
        {"a list", QStringList{"1"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const auto program = FocusReport::parse({"Class", "inst", "app", c.pid}, &why);
        // On a mismatch the parser's reason is printed to show why.
        ASSERT_EQ(program.has_value(), c.accepted) << why.toStdString();
        if (program) {
            EXPECT_EQ(program->executable, c.executable);
            EXPECT_EQ(program->windowClass, "Class");
        } else {
            // Every refusal must give a reason.
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

}  // namespace
}  // namespace tx::test
