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

std::vector<char*> argvOf(const std::vector<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);
    return argv;
}

// The path to exec and the arguments of a program, found on PATH when not a
// path; an empty path when it is not there.
QByteArray resolve(const QString& program, const QStringList& arguments,
                   std::vector<QByteArray>* args) {
    args->push_back(QFile::encodeName(program));
    for (const QString& argument : arguments) {
        args->push_back(argument.toLocal8Bit());
    }
    return QFile::encodeName(program.contains('/') ? program
                                                   : QStandardPaths::findExecutable(program));
}

// Fork twice so the program is adopted away from us and never left a zombie
// of ours; the middle process only forks it.
StartReport startDetached(const QByteArray& path, const std::vector<QByteArray>& args) {
    std::vector<char*> argv = argvOf(args);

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

bool Launcher::startWithFallback(const QString& program, const QStringList& arguments,
                                 const QString& fallback, const QStringList& fallbackArguments) {
    std::vector<QByteArray> firstArgs, fallbackArgs;
    const QByteArray firstPath = resolve(program, arguments, &firstArgs);
    const QByteArray fallbackPath = resolve(fallback, fallbackArguments, &fallbackArgs);
    std::vector<char*> firstArgv = argvOf(firstArgs);
    std::vector<char*> fallbackArgv = argvOf(fallbackArgs);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // As startDetached, with a waiter in place of the program: it runs the
    // first program, waits for it and, when it could not run or failed,
    // becomes the fallback. Only async-signal-safe calls after fork.
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        if (fork() != 0) {
            _exit(0);
        }
        signal(SIGCHLD, SIG_DFL);  // an ignored SIGCHLD would hide the exit status
        if (!firstPath.isEmpty()) {
            const pid_t first = fork();
            if (first == 0) {
                execWithDefaults(firstPath.constData(), firstArgv.data(), devNull, -1);
            }
            int status = 0;
            if (first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0) {
                _exit(0);
            }
        }
        if (!fallbackPath.isEmpty()) {
            execWithDefaults(fallbackPath.constData(), fallbackArgv.data(), devNull, -1);
        }
        _exit(127);
    }
    if (devNull >= 0) {
        close(devNull);
    }
    if (middle < 0) {
        qCInfo(lcPlatform).noquote() << "cannot start" << program << "or" << fallback;
        return false;
    }
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool Launcher::start(const QString& program, const QStringList& arguments, qint64* pid,
                     QString* why) {
    std::vector<QByteArray> args;
    const QByteArray path = resolve(program, arguments, &args);
    const StartReport report = path.isEmpty() ? StartReport{-1, ENOENT} : startDetached(path, args);
    if (report.pid < 0 || report.error != 0) {
        qCInfo(lcPlatform).noquote()
            << "cannot start" << program << ":" << qt_error_string(report.error);
        if (why) {
            *why = qt_error_string(report.error);
        }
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
