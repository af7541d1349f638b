// Every program answers --help and --version at once, with the suite's one
// version, even without a display or a usable runtime folder.

#include "ProgramRunner.h"
#include "platform/CommandLine.h"

#include <gtest/gtest.h>
#include <QProcessEnvironment>

using namespace tx;

namespace {

TEST(CommandLine, EveryProgramAnswersHelpAndVersionWithoutASession) {
    const char* programs[] = {"calvane", "TX90R4", "lumet", "tx90r4-vmouse", "tx90r4ctl"};
    // Starts from the inherited environment and drops the three variables through which a display
    // or Qt platform could be found, so a program that needed one would fail here.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        bare.remove(QString::fromLatin1(name));
    }
    // A runtime folder that does not exist: both options must be answered before anything tries to
    // use it.
    bare.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/nonexistent"));
    for (const char* program : programs) {
        const QString path = test::binDir() + '/' + QString::fromLatin1(program);
        for (const char* option : {"--version", "--help"}) {
            SCOPED_TRACE(std::string(program) + " " + option);
            test::ProgramRunner run(path, {QString::fromLatin1(option)});
            run.process().setProcessEnvironment(bare);
            // ASSERT ends the whole test at the first program that cannot start or exits non-zero.
            ASSERT_TRUE(run.start());
            ASSERT_EQ(run.waitForExit(), 0);
            const QString out = QString::fromUtf8(run.readStdout());
            // option[2] is the first letter after the dashes, which is 'v' only for --version.
            if (option[2] == 'v') {
                // The whole output must be exactly one line: the program's name, one space, the
                // shared version string and a newline.
                EXPECT_EQ(out, QStringLiteral("%1 %2\n").arg(
                                   QString::fromLatin1(program),
                                   QString::fromLatin1(platform::CommandLine::version())));
            } else {
                EXPECT_TRUE(out.startsWith(QStringLiteral("usage: ") + program))
                    << out.toStdString();
                EXPECT_TRUE(out.contains(QStringLiteral("--version"))) << out.toStdString();
            }
        }
    }
}

}  // namespace
