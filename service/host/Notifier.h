#pragma once

#include <QString>
#include <memory>

namespace tx::service {

// Shows a short notice on the desktop. Each notice replaces the previous
// one of the same notifier rather than adding to a pile, and goes away by
// itself after a moment.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void show(const QString& summary) = 0;
};

// The desktop's notification service on the session bus.
std::unique_ptr<Notifier> createNotifier();

}  // namespace tx::service
