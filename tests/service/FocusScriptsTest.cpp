// The KWin script and the GNOME Shell extension shipped with the package:
// their metadata as the desktops read it, the names they call the service
// by, and (where node is installed) that their code parses.
#include "service/host/BusFocusWatcher.h"
#include "service/host/GnomeFocusWatcher.h"
#include "service/host/KWinFocusWatcher.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace tx::test {
namespace {

using service::BusFocusWatcher;
using service::GnomeFocusWatcher;
using service::KWinFocusWatcher;

const QString kData = QStringLiteral(TX90R4_SOURCE_DIR "/data");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject metadata(const QString& path) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(contents(path), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString();
    return doc.object();
}

// The script calls the service by the names it serves, each quoted as a
// whole string.
void expectCallsTheService(const QString& script) {
    const QByteArray code = contents(script);
    ASSERT_FALSE(code.isEmpty()) << script.toStdString();
    for (const char* name : {BusFocusWatcher::kBusName, BusFocusWatcher::kPath,
                             BusFocusWatcher::kInterface, BusFocusWatcher::kMethod}) {
        const QByteArray text(name);
        EXPECT_TRUE(code.contains('"' + text + '"') || code.contains('\'' + text + '\''))
            << script.toStdString() << " does not name " << name;
    }
}

void expectParses(const QString& script) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        return;  // the checks above still hold
    }
    QProcess check;
    check.start(node, {QStringLiteral("--check"), script});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
}

TEST(FocusScripts, TheKWinScriptIsOneKWinLoadsByDefault) {
    const QString folder = kData + "/kwin/" + KWinFocusWatcher::kScriptId;
    const QJsonObject meta = metadata(folder + "/metadata.json");
    const QJsonObject plugin = meta["KPlugin"].toObject();
    EXPECT_EQ(plugin["Id"].toString(), KWinFocusWatcher::kScriptId);
    EXPECT_FALSE(plugin["Name"].toString().isEmpty());
    EXPECT_TRUE(plugin["EnabledByDefault"].toBool());
    EXPECT_EQ(meta["KPackageStructure"].toString(), "KWin/Script");
    EXPECT_EQ(meta["X-Plasma-API"].toString(), "javascript");
    const QString script = folder + "/contents/" + meta["X-Plasma-MainScript"].toString();
    expectCallsTheService(script);
    const QByteArray code = contents(script);
    // Plasma 5 and 6 name the activation signal differently.
    EXPECT_TRUE(code.contains("workspace.windowActivated"));
    EXPECT_TRUE(code.contains("workspace.clientActivated"));
    EXPECT_TRUE(code.contains("callDBus("));
    expectParses(script);
}

TEST(FocusScripts, TheGnomeExtensionIsOneGnome43Loads) {
    const QString folder = kData + "/gnome-shell/" + GnomeFocusWatcher::kExtensionUuid;
    const QJsonObject meta = metadata(folder + "/metadata.json");
    EXPECT_EQ(meta["uuid"].toString(), GnomeFocusWatcher::kExtensionUuid);
    EXPECT_FALSE(meta["name"].toString().isEmpty());
    EXPECT_FALSE(meta["description"].toString().isEmpty());
    EXPECT_TRUE(meta["shell-version"].toArray().contains(QStringLiteral("43")));
    const QString script = folder + "/extension.js";
    expectCallsTheService(script);
    const QByteArray code = contents(script);
    // GNOME 43 loads extensions through init(), not as modules.
    EXPECT_TRUE(code.contains("function init("));
    EXPECT_FALSE(code.contains("export default"));
    EXPECT_TRUE(code.contains("enable()") && code.contains("disable()"));
    expectParses(script);
}

}  // namespace
}  // namespace tx::test
