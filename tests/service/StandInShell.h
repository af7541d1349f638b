#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <atomic>

namespace tx::test {

// A desktop shell on the test's private session bus, on a connection of its
// own that owns the shell's name (org.kde.KWin, org.gnome.Shell): it answers
// the service's question whether our script runs (KWin's isScriptLoaded,
// GNOME Shell's GetExtensionInfo) and calls the service as our script or
// extension does.
class StandInShell : public QDBusVirtualObject {
public:
    explicit StandInShell(QString busName);
    ~StandInShell() override;

    bool publish();
    // Calls the service's focus method; the error name of the answer, or ""
    // when it succeeded.
    QString report(const QVariantList& arguments,
                   const QString& method = QStringLiteral("WindowActivated"));

    bool scriptLoaded = true;
    QVariantMap extensionInfo;
    std::atomic<int> questions{0};

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    QString busName_;
    QDBusConnection bus_;
};

}  // namespace tx::test
