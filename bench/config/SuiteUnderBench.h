#pragma once

// The service and the virtual mouse behind a benchmark of the configuration
// window, in private per-user and runtime folders. Construct it before the
// QApplication (it sets the environment the programs and Qt read), call
// start() once the application exists and stop() before it ends.

#include "bench/BenchSupport.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace tx::bench {

class SuiteUnderBench {
public:
    SuiteUnderBench()
        : runtime_(QStringLiteral("/tmp/tx-bench-XXXXXX")),
          config_(QStringLiteral("/tmp/tx-bench-XXXXXX")) {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QString userFolder() const { return config_.path() + QStringLiteral("/TX90R4/GamingMouse"); }
    QString settingsPath() const { return userFolder() + QStringLiteral("/Mouse.ini"); }
    // The virtual mouse's exchange log: "<monotonic ms> <dir> <len> <HEX>".
    QString exchangeLog() const { return config_.path() + QStringLiteral("/vmouse.log"); }

    // The virtual mouse, then the service, until the service has read the
    // mouse back; false (with a line on stderr) when that does not happen.
    bool start() {
        QDir().mkpath(userFolder());
        common::ProfileFile(settingsPath()).WriteInt("Setting", "TrayEnabled", 0);
        mouse_.start(binDir() + "/tx90r4-vmouse",
                     {"--memory", config_.path() + "/vmouse.bin", "--log", exchangeLog()});
        if (!mouse_.waitForStarted() ||
            !waitFor([&] { return QFile::exists(runtime_.path() + "/tx90r4/tx90r4-vmouse"); })) {
            std::fprintf(stderr, "cannot start tx90r4-vmouse from %s\n", qPrintable(binDir()));
            return false;
        }
        ReadBackWatcher watcher;
        service_.start(binDir() + "/calvane", {"--hid", "virtual"});
        if (!waitFor([&] { return watcher.done; })) {
            std::fprintf(stderr, "the service did not read the virtual mouse back: %s\n",
                         service_.readAllStandardError().constData());
            return false;
        }
        return true;
    }

    void stop() {
        service_.terminate();
        mouse_.terminate();
        service_.waitForFinished(5000);
        mouse_.waitForFinished(5000);
    }

private:
    // Stands in for the configuration window until the read-back's 0x505.
    class ReadBackWatcher : public QObject, public platform::MessageReceiver {
    public:
        ReadBackWatcher() : MessageReceiver(this), endpoint_(msg::kConfigTitle, this) {
            messageMap().bind(msg::kMouseChanged, [this](int64_t, int64_t) -> int64_t {
                done = true;
                return 0;
            });
            endpoint_.listen();
        }
        bool done = false;

    private:
        platform::WindowEndpoint endpoint_;
    };

    QTemporaryDir runtime_;
    QTemporaryDir config_;
    QProcess mouse_;
    QProcess service_;
};

}  // namespace tx::bench
