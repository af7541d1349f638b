// tx90r4ctl, the suite's command-line client.
//   tx90r4ctl show | profile | dpi | rate | led | button ...   see MouseCommands
//   tx90r4ctl settings show [FILE]     the settings as JSON (nothing written)
//   tx90r4ctl settings reload [FILE]   reload the file (it is rewritten), then show
//   tx90r4ctl macro show FILE          a macro file as JSON
//   tx90r4ctl find TITLE               exit 0 "found" / exit 1 "not found"
//   tx90r4ctl send TITLE MSG [WPARAM [LPARAM]]   prints the handler's result
//   tx90r4ctl post TITLE MSG [WPARAM [LPARAM]]
// Numbers are decimal or 0x-hexadecimal. Exit status 2 for a usage error.
#include "FollowCommands.h"
#include "MouseCommands.h"
#include "SettingsJson.h"

#include "common/MacroFile.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "platform/CommandLine.h"
#include "platform/WindowLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using tx::common::MacroBlock;
using tx::common::MacroFile;
using tx::common::MouseSettings;

// Usage lines for the commands handled in this file; they are appended after the lines from the
// other command sets.
constexpr char kMessageUsage[] =
    "       tx90r4ctl settings show [FILE]\n"
    "       tx90r4ctl settings reload [FILE]\n"
    "       tx90r4ctl macro show FILE\n"
    "       tx90r4ctl find TITLE\n"
    "       tx90r4ctl send TITLE MSG [WPARAM [LPARAM]]\n"
    "       tx90r4ctl post TITLE MSG [WPARAM [LPARAM]]\n"
    "Numbers are decimal or 0x-hexadecimal. FILE defaults to the user's Mouse.ini.\n"
    "--json prints show, profile, dpi, rate, led and button as JSON.\n";

// The commands for people first.
const std::string kUsage = std::string("usage:") + (tx::ctl::MouseCommands::usage() + 6) +
                           tx::ctl::FollowCommands::usage() + kMessageUsage;

// Writes UTF-8 to stdout and adds no newline, so callers supply their own.
void print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

// Prefixes the program name and returns exit status 1, so callers can return its result directly.
int fail(const QString& message) {
    std::fprintf(stderr, "tx90r4ctl: %s\n", message.toUtf8().constData());
    return 1;
}

// Prints the whole usage text to stderr and returns status 2, the usage-error status.
int usage() {
    std::fputs(kUsage.c_str(), stderr);
    return 2;
}

// Decimal (optionally negative) or 0x-hexadecimal.
std::optional<int64_t> number(const QString& text) {
    bool ok = false;
    int64_t value = 0;
    // With the 0x prefix, the digits after it are read as unsigned base 16, and a bare "0x" is
    // rejected by the size check. Otherwise the text is read as signed decimal: "0x10" gives 16,
    // "-5" gives -5, and "1e3" gives nullopt.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        value = int64_t(text.mid(2).toULongLong(&ok, 16));
        ok = ok && text.size() > 2;
    } else {
        value = text.toLongLong(&ok, 10);
    }
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

// A file the command reads must be an existing, readable regular file; it is
// never created.
bool readable(const QString& path, QString* error) {
    // Checks run in order so the message names the first problem found: missing, not a regular
    // file, unreadable, then ProfileFile's own access check, whose reason text is passed on.
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    if (!info.isReadable()) {
        *error = QStringLiteral("%1: permission denied").arg(path);
        return false;
    }
    QString reason;  // e.g. far larger than any settings file
    if (tx::common::ProfileFile(path).access(&reason) ==
        tx::common::ProfileFile::Access::Unreadable) {
        *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    return true;
}

int settings(const QStringList& args) {
    if (args.size() < 1 || args.size() > 2 ||
        (args[0] != QLatin1String("show") && args[0] != QLatin1String("reload"))) {
        return usage();
    }
    const QString path = args.size() == 2 ? args[1] : MouseSettings::userFilePath();
    QString error;
    if (!readable(path, &error)) {
        return fail(error);
    }
    auto record = std::make_unique<MouseSettings>();
    // Reload rewrites the file, so a false result is reported as a file that cannot be written.
    if (args[0] == QLatin1String("reload")) {
        if (!record->reload(path)) {
            return fail(QStringLiteral("%1: cannot be written").arg(path));
        }
    } else {
        // Show writes nothing: setDefaults runs before load so loading starts from the defaults,
        // and validate runs last.
        record->setDefaults();
        record->load(path);
        record->validate();
    }
    print(tx::ctl::settingsJson(*record));
    return 0;
}

int macro(const QStringList& args) {
    if (args.size() != 2 || args[0] != QLatin1String("show")) {
        return usage();
    }
    QString error;
    if (!readable(args[1], &error)) {
        return fail(error);
    }
    int count = 0;
    int loopTime = 0;
    MacroBlock block{};
    // The read result decides only whether events are printed. Count and LoopTime print either
    // way, with a warning on stderr, and the exit status stays 0.
    const bool eventsRead = MacroFile::read(args[1], &count, &loopTime, &block);
    if (!eventsRead) {
        std::fprintf(stderr, "tx90r4ctl: %s: the event block is missing or damaged\n",
                     args[1].toUtf8().constData());
    }
    print(tx::ctl::macroJson(count, loopTime, block, eventsRead));
    return 0;
}

int find(const QStringList& args) {
    if (args.size() != 1) {
        return usage();
    }
    const bool found = tx::platform::WindowLink::find(args[0]);
    print(found ? QStringLiteral("found\n") : QStringLiteral("not found\n"));
    // "Not found" exits with 1, the same status as fail.
    return found ? 0 : 1;
}

// send and post: TITLE MSG [WPARAM [LPARAM]].
int message(bool send, const QStringList& args) {
    // args[0] is the title and args[1] the message; WPARAM and LPARAM are optional and stay 0 when
    // left out.
    if (args.size() < 2 || args.size() > 4) {
        return usage();
    }
    int64_t values[3] = {0, 0, 0};
    for (int i = 1; i < args.size(); ++i) {
        const auto n = number(args[i]);
        // Only the message number is limited to 0..0xFFFFFFFF, because it is passed on as a
        // uint32_t; WPARAM and LPARAM take any int64 value. An MSG of -1 or 0x100000000 is refused
        // as not a number.
        if (!n || (i == 1 && (*n < 0 || *n > 0xFFFFFFFF))) {
            std::fprintf(stderr, "tx90r4ctl: not a number: %s\n", args[i].toUtf8().constData());
            return usage();
        }
        values[i - 1] = *n;
    }
    const QString& title = args[0];
    // The window is looked up before sending or posting, so a missing title gives exit 1 with a
    // message instead of a handler result.
    if (!tx::platform::WindowLink::find(title)) {
        return fail(QStringLiteral("no window \"%1\"").arg(title));
    }
    if (send) {
        // Prints the handler's result in decimal on its own line.
        print(QString::number(tx::platform::WindowLink::send(title, uint32_t(values[0]), values[1],
                                                             values[2])) +
              u'\n');
        return 0;
    }
    // A failed post is reported with the same message as a missing window.
    if (!tx::platform::WindowLink::post(title, uint32_t(values[0]), values[1], values[2])) {
        return fail(QStringLiteral("no window \"%1\"").arg(title));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // When CommandLine::answered returns true, the program exits 0 before any QCoreApplication
    // exists.
    if (tx::platform::CommandLine::answered(argc, argv, "tx90r4ctl", kUsage.c_str())) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        return usage();
    }
    // "--json" is removed wherever it appears, so it may come before or after the command; only
    // MouseCommands receives it.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    // "--json" given with no command is a usage error.
    if (args.isEmpty()) {
        return usage();
    }
    const QString command = args.takeFirst();
    // MouseCommands is asked first, then FollowCommands, then this file's own commands; the first
    // one that takes the command runs it.
    if (tx::ctl::MouseCommands::handles(command)) {
        return tx::ctl::MouseCommands::run(command, args, json);
    }
    if (tx::ctl::FollowCommands::handles(command)) {
        return tx::ctl::FollowCommands::run(command, args);
    }
    if (command == QLatin1String("settings")) {
        return settings(args);
    }
    if (command == QLatin1String("macro")) {
        return macro(args);
    }
    if (command == QLatin1String("find")) {
        return find(args);
    }
    if (command == QLatin1String("send") || command == QLatin1String("post")) {
        return message(command == QLatin1String("send"), args);
    }
    return usage();
}
