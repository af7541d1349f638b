#pragma once

#include "common/MouseSettings.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tx::service::ratbag {

// A change a client made and has not committed: what it changes (a later
// change of the same thing replaces it) and how.
struct StagedEdit {
    QString key;
    std::function<void(common::MouseSettings&)> apply;
};

// The changes each client has made and not committed, kept by the client's
// unique bus name, with the settings as that client sees them. A client's
// changes are its own: other clients never see them, another client's
// commit never applies them, and they go when the client leaves the bus.
class RatbagClients : public QObject {
    Q_OBJECT
public:
    // One change per setting: the most a client can hold (a rate, six DPI
    // values, a stage and 9 buttons per profile, the profile, four lighting
    // values).
    static constexpr size_t kMaxEdits = 64;

    explicit RatbagClients(const common::MouseSettings& file);
    ~RatbagClients() override;

    // Follows the bus's NameOwnerChanged, so a client's changes go with it.
    bool watch(QDBusConnection& bus);

    // The settings as `client` sees them.
    const common::MouseSettings& view(const QString& client) const;
    bool staging(const QString& client) const { return clients_.count(client) != 0; }
    // The clients that hold changes.
    std::vector<QString> names() const;
    size_t edits(const QString& client) const;

    // Adds (or replaces) a change of the client's; false when it already
    // holds as many as a client may.
    bool stage(const QString& client, StagedEdit edit);
    // The client's changes, in order, leaving it none.
    std::vector<StagedEdit> take(const QString& client);
    void drop(const QString& client);
    // The file was read again: every client's view follows.
    void fileChanged();

    // Told when a client's changes went because it left the bus.
    std::function<void(const QString&)> gone;

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Client {
        std::vector<StagedEdit> edits;
        std::unique_ptr<common::MouseSettings> view;
    };
    void refresh(Client& client) const;

    const common::MouseSettings& file_;
    std::map<QString, Client> clients_;
};

}  // namespace tx::service::ratbag
