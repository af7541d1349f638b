#pragma once

#include "common/ProfileLinks.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace tx::service {

// What a desktop's own script tells about the window that got the focus,
// as the arguments of a bus call: window class, instance, application id
// (strings) and process id (any number type, or its digits as a string: a
// script's numbers travel as it pleases). Read as untrusted input.
class FocusReport {
public:
    // Longer texts are no window's names.
    static constexpr int kMaxText = 1024;
    // The kernel's largest process id.
    static constexpr qint64 kMaxPid = 4194304;

    // The program, or nothing with the reason in why: a wrong number or type
    // of arguments, a text too long, a process id that is no number or out
    // of range. A process id of 0 or below means "not known".
    static std::optional<common::FocusedProgram> parse(const QVariantList& arguments, QString* why);
    // The executable of a process of this user ("" when gone, another
    // user's, or pid is not above 0).
    static QString executableOf(qint64 pid);
    // Fills in what names the program of process pid (its executable, or
    // for Wine and interpreters what they run: ProgramIdentity) and the
    // runtime; the window class must be set already (Wine's names the
    // ".exe").
    static void identify(common::FocusedProgram& program, qint64 pid);
};

}  // namespace tx::service
