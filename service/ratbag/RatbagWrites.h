#pragma once

#include "common/MouseSettings.h"
#include "service/ratbag/RatbagClients.h"
#include "service/ratbag/RatbagObjects.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace tx::service::ratbag {

// What a client's write or method call comes to. The interface's clients
// quit on an error answer to a property write, so errors are kept for what
// lies outside the lists and ranges the interface advertises; a value the
// interface names but this mouse cannot hold is accepted and put back.
struct Verdict {
    enum class Kind {
        Stage,    // held for the client's commit
        Accept,   // nothing to change (the value is what the mouse has anyway)
        PutBack,  // accepted, and the shown value is put back
        Refuse,   // answered with an error
    };
    Kind kind = Kind::Refuse;
    StagedEdit edit;  // Stage
    QString error;    // Refuse: the D-Bus error name
    QString reason;   // Refuse and PutBack, in English
};

// Client writes and method calls, translated into changes of the settings.
class RatbagWrites {
public:
    static Verdict property(const Node& node, const QString& name, const QVariant& value);
    // SetActive, SetDefault and Disable; nothing for other members.
    static std::optional<Verdict> method(const Node& node, const QString& member);

private:
    static Verdict profile(const Node& node, const QString& name, const QVariant& value);
    static Verdict resolution(const Node& node, const QVariant& value);
    static Verdict mapping(const Node& node, const QVariant& value);
    static Verdict macro(const Node& node, const QVariant& value);
    static Verdict led(const QString& name, const QVariant& value);
};

}  // namespace tx::service::ratbag
