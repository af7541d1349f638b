#include "platform/Launcher.h"

#include "platform/Folders.h"
#include "platform/Log.h"

#include <QProcess>

namespace tx::platform {

bool Launcher::start(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        qCInfo(lcPlatform).noquote() << "cannot start" << program;
        return false;
    }
    return true;
}

bool Launcher::startSuiteProgram(const QString& name, const QStringList& arguments) {
    return start(Folders::program() + name, arguments);
}

}  // namespace tx::platform
