#include "service/host/SessionLock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

namespace tx::service {

namespace {

// Runs argv with standard input from /dev/null; in a forked child, so only
// async-signal-safe calls.
[[noreturn]] void run(char* const argv[]) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
    }
    ::execvp(argv[0], argv);
    ::_exit(127);
}

}  // namespace

void SessionLock::start() {
    // Everything the children need is made before fork: after it, in a
    // program with threads, they may only make async-signal-safe calls.
    static char loginctl[] = "loginctl";
    static char lockSession[] = "lock-session";
    static char screensaver[] = "xdg-screensaver";
    static char lock[] = "lock";
    char* const first[] = {loginctl, lockSession, nullptr};
    char* const fallback[] = {screensaver, lock, nullptr};

    // A helper that ends at once leaves a grandchild, adopted by init, which
    // waits for loginctl and starts the fallback when loginctl cannot be
    // started or ends with an error (no session, say). So the caller never
    // waits for either command and no zombie is left behind.
    const pid_t helper = ::fork();
    if (helper == 0) {
        if (::fork() != 0) {
            ::_exit(0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            run(first);
        }
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            ::_exit(0);
        }
        run(fallback);
    }
    if (helper > 0) {
        while (::waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace tx::service
