/*
 * Keeps each bus client's uncommitted edits as key-tagged closures, with a private copy of the
 * settings built by replaying them in order over the shared file settings. stage adds or replaces
 * an edit, take hands the list to a commit and forgets the client, and fileChanged replays every
 * list over the reread file. A client whose name leaves the bus is erased and reported through
 * gone.
 */
#include "service/ratbag/RatbagClients.h"

#include <algorithm>

namespace tx::service::ratbag {

// Only a reference is kept, so the file settings must outlive this object; each refresh copies
// from it.
RatbagClients::RatbagClients(const common::MouseSettings& file) : file_(file) {}

RatbagClients::~RatbagClients() = default;

bool RatbagClients::watch(QDBusConnection& bus) {
    // Every name's changes, not one watch per client: a client that leaves
    // before a watch of its own were in place would keep its changes.
    return bus.connect(QStringLiteral("org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                       this, SLOT(nameOwnerChanged(QString, QString, QString)));
}

const common::MouseSettings& RatbagClients::view(const QString& client) const {
    const auto it = clients_.find(client);
    return it == clients_.end() ? file_ : *it->second.view;
}

std::vector<QString> RatbagClients::names() const {
    std::vector<QString> names;
    for (const auto& [name, client] : clients_) {
        names.push_back(name);
    }
    return names;
}

size_t RatbagClients::edits(const QString& client) const {
    const auto it = clients_.find(client);
    return it == clients_.end() ? 0 : it->second.edits.size();
}

bool RatbagClients::stage(const QString& client, StagedEdit edit) {
    // operator[] creates an empty entry for a new client, so from here on that client counts as
    // staging.
    Client& c = clients_[client];
    const auto same = std::find_if(c.edits.begin(), c.edits.end(),
                                   [&](const StagedEdit& e) { return e.key == edit.key; });
    const bool replaces = same != c.edits.end();
    // A change of an existing key moves to the end: edits [dpi, rate] plus a new dpi become [rate,
    // dpi].
    if (replaces) {
        c.edits.erase(same);
    } else if (c.edits.size() >= kMaxEdits) {
        return false;
    }
    // Kept last, so the changes apply in the order the client made them.
    c.edits.push_back(std::move(edit));
    if (replaces || !c.view) {
        refresh(c);  // the replaced change may have touched what a later one did
    } else {
        // A change of a new key needs only itself applied to the view already built.
        c.edits.back().apply(*c.view);
    }
    return true;
}

std::vector<StagedEdit> RatbagClients::take(const QString& client) {
    const auto it = clients_.find(client);
    if (it == clients_.end()) {
        return {};
    }
    // The view is erased along with the entry, so the client sees the file settings again until it
    // stages anew.
    std::vector<StagedEdit> edits = std::move(it->second.edits);
    clients_.erase(it);
    return edits;
}

void RatbagClients::drop(const QString& client) {
    clients_.erase(client);
}

void RatbagClients::fileChanged() {
    for (auto& [name, client] : clients_) {
        refresh(client);
    }
}

void RatbagClients::refresh(Client& client) const {
    if (!client.view) {
        client.view = std::make_unique<common::MouseSettings>(file_);
    }
    *client.view = file_;
    for (const StagedEdit& edit : client.edits) {
        edit.apply(*client.view);
    }
}

void RatbagClients::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    // An empty new owner means the name has left the bus; gone is called only when that client
    // held changes, and drop never calls it.
    if (newOwner.isEmpty() && clients_.erase(name) != 0 && gone) {
        gone(name);
    }
}

}  // namespace tx::service::ratbag
