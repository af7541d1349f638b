/*
 * Gives a test process private config, runtime and state folders under /tmp, plus a scratch
 * folder, by setting the XDG variables for as long as the object lives. On destruction it restores
 * the earlier values, or their absence. Window links are disconnected at both ends of the object's
 * life. refuseRuntime damages the runtime folder in one of two ways, so tests can check that the
 * programs refuse it.
 */
#include "TestFolders.h"

#include "platform/Folders.h"
#include "platform/WindowLink.h"

#include <sys/stat.h>
#include <QFile>

#include <cstdlib>

namespace tx::test {

namespace {

QTemporaryDir makeDir(const char* tag) {
    // Short paths: socket paths must fit into sun_path.
    return QTemporaryDir(QStringLiteral("/tmp/tx-%1-XXXXXX").arg(QLatin1String(tag)));
}

}  // namespace

TestFolders::TestFolders()
    : config_(makeDir("cfg")),
      runtime_(makeDir("run")),
      state_(makeDir("st")),
      scratch_(makeDir("tmp")),
      oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      oldRuntime_(qgetenv("XDG_RUNTIME_DIR")),
      oldState_(qgetenv("XDG_STATE_HOME")),
      hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      hadRuntime_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
      hadState_(qEnvironmentVariableIsSet("XDG_STATE_HOME")) {
    // The old values, and whether each was set, were captured in the initializer list before these
    // calls overwrite them.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", state_.path().toLocal8Bit());
    platform::WindowLink::disconnectAll();
}

TestFolders::~TestFolders() {
    platform::WindowLink::disconnectAll();
    // A variable that was unset before is removed again rather than set to an empty value.
    if (hadConfig_) {
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    if (hadRuntime_) {
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    if (hadState_) {
        qputenv("XDG_STATE_HOME", oldState_);
    } else {
        qunsetenv("XDG_STATE_HOME");
    }
}

bool TestFolders::refuseRuntime(const RefusedRuntime& how) const {
    // The programs' folder inside the runtime home, e.g. /tmp/tx-run-AbC123/tx90r4.
    const QString runtime = runtimeHome() + QStringLiteral("/tx90r4");
    // "link": a symlink to the scratch folder is created at that path; QFile::link fails if
    // something already exists there.
    if (QLatin1String(how.name) == QLatin1String("link")) {
        return QFile::link(scratch(), runtime);
    }
    // Any other name: only when Folders::runtime() gives a non-empty path does the folder's mode
    // become 0777, writable by everyone; chmod fails if the folder is missing.
    return !platform::Folders::runtime().isEmpty() &&
           ::chmod(QFile::encodeName(runtime).constData(), 0777) == 0;
}

}  // namespace tx::test
