#include "platform/Launcher.h"

#include "platform/Folders.h"
#include "platform/Log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <vector>

namespace tx::platform {

namespace {

// What the program's process tells the starter through the close-on-exec
// pipe: its pid first, then errno when exec fails. End of file after the pid
// means the program runs; end of file at once means it was never forked.
struct StartReport {
    pid_t pid = -1;
    int error = 0;
};

// Runs in the forked child, so only async-signal-safe calls.
[[noreturn]] void execWithDefaults(const char* path, char* const argv[], int devNull,
                                   int reportFd) {
    const pid_t self = getpid();
    (void)!write(reportFd, &self, sizeof self);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        sigaction(sig, &defaults, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP
    }
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
    }
    execv(path, argv);
    const int error = errno;
    (void)!write(reportFd, &error, sizeof error);
    _exit(127);
}

// Fork twice so the program is adopted away from us and never left a zombie
// of ours; the middle process only forks it.
StartReport startDetached(const QByteArray& path, const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return {-1, errno};
    }
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t middle = fork();
    if (middle == 0) {
        close(fds[0]);
        setsid();
        const pid_t program = fork();
        if (program == 0) {
            execWithDefaults(path.constData(), argv.data(), devNull, fds[1]);
        }
        _exit(program < 0 ? 1 : 0);
    }
    const int forkError = errno;
    close(fds[1]);
    if (devNull >= 0) {
        close(devNull);
    }
    StartReport report;
    if (middle < 0) {
        report.error = forkError;
    } else {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        ssize_t got = 0;
        while ((got = read(fds[0], &report.pid, sizeof report.pid)) < 0 && errno == EINTR) {
        }
        if (got != sizeof report.pid) {
            report = {-1, EAGAIN};
        } else {
            while ((got = read(fds[0], &report.error, sizeof report.error)) < 0 && errno == EINTR) {
            }
            if (got != sizeof report.error) {
                report.error = 0;  // end of file: exec succeeded
            }
        }
    }
    close(fds[0]);
    return report;
}

}  // namespace

bool Launcher::start(const QString& program, const QStringList& arguments, qint64* pid) {
    const QString path = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        args.push_back(argument.toLocal8Bit());
    }
    const StartReport report =
        path.isEmpty() ? StartReport{-1, ENOENT} : startDetached(QFile::encodeName(path), args);
    if (report.pid < 0 || report.error != 0) {
        qCInfo(lcPlatform).noquote()
            << "cannot start" << program << ":" << qt_error_string(report.error);
        return false;
    }
    if (pid) {
        *pid = report.pid;
    }
    return true;
}

bool Launcher::startSuiteProgram(const QString& name, const QStringList& arguments) {
    return start(Folders::program() + name, arguments);
}

}  // namespace tx::platform
