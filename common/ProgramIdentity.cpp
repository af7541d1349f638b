/*
 * Turns a process into the text a link names it by. ofProcess reads /proc/PID's exe, cmdline and
 * cwd, and passes them to of only when the executable is a runtime. of sorts the executable by its
 * file name into Wine, java, python or another interpreter; each case picks the program from the
 * command line with firstOperand and makes a script absolute with scriptPath, and any other
 * executable is returned unchanged. resolved stands apart: it canonicalises a path, or a bare name
 * found on PATH, for storing as a link.
 */
#include "common/ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tx::common {

namespace {

enum class Runtime { None, Wine, Java, Python, Other };

// Matched on the file name alone, so python3.11 in any folder gives Python; java must match
// exactly, while wine64-preloader counts as Wine.
Runtime runtimeOf(const QString& executable) {
    const QString name = QFileInfo(executable).fileName();
    static const QRegularExpression wine(QStringLiteral("^wine(64)?(-preloader)?$"));
    static const QRegularExpression python(QStringLiteral("^python[0-9.]*$"));
    static const QRegularExpression other(QStringLiteral(
        "^(perl[0-9.]*|ruby[0-9.]*|node(js)?|lua[0-9.]*|php[0-9.]*|tclsh[0-9.]*|wish[0-9.]*|"
        "mono|gjs|bash|sh|dash|zsh)$"));
    if (wine.match(name).hasMatch()) {
        return Runtime::Wine;
    }
    if (name == QLatin1String("java")) {
        return Runtime::Java;
    }
    if (python.match(name).hasMatch()) {
        return Runtime::Python;
    }
    return other.match(name).hasMatch() ? Runtime::Other : Runtime::None;
}

bool isExe(const QString& text) {
    return text.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

// A script named on the command line, made absolute against the process's
// folder; links are resolved as /proc resolves the executable.
QString scriptPath(const QString& script, const QString& folder) {
    // A relative script with no known folder stays relative rather than being joined to an empty
    // folder.
    const QString whole =
        QDir::isAbsolutePath(script) || folder.isEmpty() ? script : QDir(folder).filePath(script);
    const QString canonical = QFileInfo(whole).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing script still gets a
    // cleaned path: /home/u/./bin/../run.py gives /home/u/run.py.
    return canonical.isEmpty() ? QDir::cleanPath(whole) : canonical;
}

// The first argument after argv[0] that is no option, skipping the values
// of the options that take one; what follows an option in `named` is the
// answer itself (python -m MODULE, java -jar FILE).
QString firstOperand(const QStringList& arguments, const QStringList& withValue,
                     const QStringList& named, bool* isNamed) {
    // Starting at 1 skips argv[0]. For python -X dev -m pkg, -X makes i skip dev, then -m returns
    // pkg with *isNamed set.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (named.contains(a)) {
            *isNamed = true;
            return arguments.value(i + 1);
        }
        if (withValue.contains(a)) {
            ++i;
            continue;
        }
        // Must come before the dash test below, or -c would be skipped as a plain option and the
        // code string after it taken as the script.
        if (a == QLatin1String("-c") || a == QLatin1String("-e")) {
            return {};  // code on the command line: no program of its own
        }
        if (!a.startsWith(u'-')) {
            return a;
        }
    }
    return {};
}

}  // namespace

bool ProgramIdentity::isRuntime(const QString& executable) {
    return runtimeOf(executable) != Runtime::None;
}

QString ProgramIdentity::of(const QString& executable, const QStringList& arguments,
                            const QString& folder, const QString& windowClass) {
    // Set only by firstOperand, when the answer followed -m, -jar or --module.
    bool named = false;
    switch (runtimeOf(executable)) {
        case Runtime::None:
            return executable;
        case Runtime::Wine: {
            // Wine puts the Windows program in argv[0] or after the loader.
            for (const QString& a : arguments) {
                if (isExe(a)) {
                    // Searching includes argv[0]. A path with backslashes is a Windows path and
                    // kept as written; a Unix path to the .exe is made absolute against the
                    // working folder.
                    return a.contains(u'\\') ? a : scriptPath(a, folder);
                }
            }
            // With no .exe on the command line, a window class such as game.exe names the program;
            // else Wine itself does.
            return isExe(windowClass) ? windowClass : executable;
        }
        case Runtime::Java: {
            const QString main = firstOperand(
                arguments,
                {QStringLiteral("-cp"), QStringLiteral("-classpath"),
                 QStringLiteral("--class-path"), QStringLiteral("-p"),
                 QStringLiteral("--module-path")},
                {QStringLiteral("-jar"), QStringLiteral("-m"), QStringLiteral("--module")}, &named);
            if (main.isEmpty()) {
                return executable;
            }
            // A jar is a file and made absolute; a module or main class such as com.example.Main
            // is kept as given.
            return main.endsWith(QLatin1String(".jar")) ? scriptPath(main, folder) : main;
        }
        case Runtime::Python: {
            const QString script =
                firstOperand(arguments, {QStringLiteral("-W"), QStringLiteral("-X")},
                             {QStringLiteral("-m")}, &named);
            // python -m pkg gives pkg; python run.py gives the script's absolute path; no operand
            // (an interactive shell, or -c) gives the python executable.
            return script.isEmpty() ? executable : named ? script : scriptPath(script, folder);
        }
        case Runtime::Other: {
            const QString script = firstOperand(arguments, {}, {}, &named);
            return script.isEmpty() ? executable : scriptPath(script, folder);
        }
    }
    return executable;
}

QString ProgramIdentity::ofProcess(qint64 pid, const QString& windowClass) {
    if (pid <= 0) {
        return {};
    }
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // A process of another user, or one gone already, gives no path.
    const QString executable = QFileInfo(proc + QStringLiteral("exe")).symLinkTarget();
    // A non-runtime executable is returned without reading cmdline, since of would give it back
    // unchanged.
    if (executable.isEmpty() || !isRuntime(executable)) {
        return executable;
    }
    QFile file(proc + QStringLiteral("cmdline"));
    QStringList arguments;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(64 * 1024);
        // cmdline ends each argument with a NUL, so split leaves trailing empty strings, dropped
        // below; an empty argument in the middle stays.
        for (const QByteArray& a : bytes.split('\0')) {
            arguments << QString::fromLocal8Bit(a);
        }
        while (!arguments.isEmpty() && arguments.last().isEmpty()) {
            arguments.removeLast();
        }
    }
    // The cwd link is empty when unreadable, and a relative script then stays relative.
    return of(executable, arguments, QFileInfo(proc + QStringLiteral("cwd")).symLinkTarget(),
              windowClass);
}

QString ProgramIdentity::resolved(const QString& program) {
    const QString text = program.trimmed();
    // The untrimmed program is what is returned in every unchanged case; trimming only decides
    // which case applies.
    if (text.isEmpty() || text.contains(u'\\')) {
        return program;
    }
    if (text.contains(u'/')) {
        const QString canonical = QFileInfo(text).canonicalFilePath();
        return canonical.isEmpty() ? program : canonical;
    }
    // A bare name is replaced only when PATH finds it and it is a symlink, e.g.
    // x-terminal-emulator; a plain binary stays a bare name.
    const QString found = QStandardPaths::findExecutable(text);
    if (found.isEmpty() || !QFileInfo(found).isSymLink()) {
        return program;
    }
    const QString canonical = QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

}  // namespace tx::common
