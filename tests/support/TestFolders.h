#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tx::test {

// Private XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR for this test process and the
// programs it starts, so tests never touch a user's files and can run in
// parallel. The previous values come back on destruction.
class TestFolders {
public:
    TestFolders();
    ~TestFolders();
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    QString configHome() const { return config_.path(); }
    QString runtimeHome() const { return runtime_.path(); }
    QString stateHome() const { return state_.path(); }
    // Scratch space that lives as long as this object.
    QString scratch() const { return scratch_.path(); }

    // The ways the suite's runtime folder is refused, each with the words
    // of the reason the programs give.
    struct RefusedRuntime {
        const char* name;
        const char* reason;
    };
    static constexpr RefusedRuntime kRefusedRuntimes[] = {{"writable", "writable by others"},
                                                          {"link", "not a directory"}};
    // Makes the runtime folder one the programs must refuse, that way.
    bool refuseRuntime(const RefusedRuntime& how) const;

private:
    QTemporaryDir config_;
    QTemporaryDir runtime_;
    QTemporaryDir state_;
    QTemporaryDir scratch_;
    QByteArray oldConfig_;
    QByteArray oldRuntime_;
    QByteArray oldState_;
    bool hadConfig_;
    bool hadRuntime_;
    bool hadState_;
};

}  // namespace tx::test
