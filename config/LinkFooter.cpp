/*
 * Keeps the footer label in step with the service. A one-second timer calls refresh, which looks
 * for the service's window, asks it which mouse it serves and, while the window is absent, checks
 * whether a service process the window started still runs. The window's reports (answers, mouse
 * events, sends that gave up or were answered, start attempts) update shared fields, and each
 * report ends in show, which derives one State from those fields and rewrites the label and
 * tooltip. A separate single-shot timer lets a "saved" or "sent" word replace the state text for
 * kWordMs.
 */
#include "config/LinkFooter.h"

#include "common/WindowMessages.h"
#include "config/controls/CStaticTrans.h"
#include "platform/WindowLink.h"
#include "xml/LanguageStrings.h"

#include <QFile>

namespace tx::config {

namespace {

constexpr int kPollMs = 1000;

QString serviceTitle() {
    return QString::fromLatin1(msg::kServiceTitle);
}

// A process that ended is gone from /proc or, not yet reaped, a zombie.
bool processRuns(qint64 pid) {
    // The stat line reads "pid (name) state ...": the state letter sits two characters after the
    // last ')', because the name itself may contain ')'. A file that cannot be opened means the
    // process is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');  // the name may hold anything
    return end >= 0 && line.size() > end + 2 && line.at(end + 2) != 'Z';
}

std::function<bool(qint64)>& processProbe() {
    // A function-local static that setProcessProbe can replace; it starts as processRuns.
    static std::function<bool(qint64)> probe = processRuns;
    return probe;
}

}  // namespace

LinkFooter::LinkFooter(controls::CStaticTrans& label, QString languageFile)
    : label_(label), languageFile_(std::move(languageFile)) {
    // Polling lets the footer notice the service appearing or leaving with no message from it, and
    // ask again while it stays silent.
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &LinkFooter::refresh);
    poll_.start();
    wordTimer_.setSingleShot(true);
    wordTimer_.setInterval(kWordMs);
    connect(&wordTimer_, &QTimer::timeout, this, &LinkFooter::wordEnded);
    // The first refresh runs at once so the label has text before the first tick.
    refresh();
}

void LinkFooter::changeSaved(bool sending) {
    // Remembered so that serviceAnswered can turn "saved" into "sent".
    awaitingAnswer_ = sending;
    say(Word::Saved);
}

void LinkFooter::say(Word word) {
    word_ = word;
    label_.setText(text());
    // Restarting the single-shot timer means a second save within kWordMs extends the word instead
    // of letting the first timer end it.
    wordTimer_.start();
}

void LinkFooter::wordEnded() {
    wordTimer_.stop();
    word_ = Word::None;
    label_.setText(text());
}

void LinkFooter::setProcessProbe(std::function<bool(qint64)> probe) {
    processProbe() = probe ? std::move(probe) : processRuns;
}

void LinkFooter::served(int64_t kind) {
    if (kind < msg::kServesNothing || kind > msg::kServesVirtualMouse) {
        return;  // not an answer this window knows
    }
    served_ = kind;
    // An answer resets the count of unanswered questions, which ends a NotAnswering state reached
    // through kUnansweredLimit.
    unanswered_ = 0;
    notAnswering_ = false;
    show(true);
}

void LinkFooter::mouseHeardFrom() {
    notAnswering_ = false;
    // A known served mouse makes another question pointless.
    if (served_ != msg::kServesMouse && served_ != msg::kServesVirtualMouse) {
        ask();  // something is served: which one only the service knows
    }
    show(true);
}

void LinkFooter::mouseUnplugged() {
    served_ = msg::kServesNothing;
    ask();  // the virtual mouse may take over
    show(true);
}

void LinkFooter::serviceNotAnswering() {
    notAnswering_ = true;
    // Cleared so that an answer arriving later does not say "sent".
    awaitingAnswer_ = false;
    word_ = Word::None;  // the state says the change waits
    show(serviceUp_);
}

void LinkFooter::serviceAnswered() {
    if (awaitingAnswer_) {
        awaitingAnswer_ = false;
        // Only a served mouse got it: without one the change waits in the
        // file, and "saved" stays the word.
        if (served_ == msg::kServesMouse || served_ == msg::kServesVirtualMouse) {
            say(Word::Sent);
        }
    }
    if (notAnswering_) {
        notAnswering_ = false;
        show(serviceUp_);
    }
}

void LinkFooter::serviceStarting(const QString& program, qint64 pid) {
    startedProgram_ = program;
    startedPid_ = pid;
    // Clearing an earlier failure lets show pick Starting rather than StartFailed.
    startFailure_.clear();
    startDetail_.clear();
    show(serviceUp_);
}

void LinkFooter::serviceStartFailed(const QString& program, const QString& why) {
    startedProgram_ = program;
    // A zero pid ends Starting; the non-empty reason then selects StartFailed while the service is
    // down.
    startedPid_ = 0;
    startFailure_ = why;
    startDetail_ = program;
    show(serviceUp_);
}

void LinkFooter::settingsUnreadable() {
    settingsUnreadable_ = true;
    label_.setText(text());
}

void LinkFooter::refresh() {
    const bool up = platform::WindowLink::find(serviceTitle());
    if (up != serviceUp_) {
        // With served_ at -1, show says Asking until an answer arrives.
        served_ = -1;  // another service, or none: nothing it said holds
        unanswered_ = 0;
    }
    if (up) {
        // A found window means any start succeeded, so neither Starting nor StartFailed applies.
        startedPid_ = 0;
        startFailure_.clear();
        // Each tick without an answer asks again. After three unanswered questions
        // (kUnansweredLimit) show picks NotAnswering.
        if (served_ < 0) {
            ask();
        }
    } else {
        notAnswering_ = false;  // a service that went away no longer keeps anyone waiting
        followStart();
    }
    show(up);
}

void LinkFooter::ask() {
    // Only a successful post counts as a question, so a failed post never moves the state towards
    // NotAnswering.
    if (platform::WindowLink::post(serviceTitle(), msg::kLinkServed)) {
        ++unanswered_;
    }
}

// A service the window started that ended before it opened its window.
void LinkFooter::followStart() {
    if (startedPid_ != 0 && !processProbe()(startedPid_)) {
        serviceStartFailed(startedProgram_, string("LINKSTARTENDED"));
        // serviceStartFailed has already set the tooltip to the bare program name through show, so
        // the fuller detail needs its own setToolTip.
        startDetail_ = string("LINKSTARTENDEDTIP").arg(startedProgram_);
        label_.setToolTip(toolTip());
    }
}

void LinkFooter::show(bool serviceUp) {
    serviceUp_ = serviceUp;
    State state = State::ServiceStopped;
    if (serviceUp) {
        // Checks run in priority order: not answering, then Asking while nothing has been said,
        // then the served kind. Any other kind in range gives NoMouse.
        state = notAnswering_ || unanswered_ >= kUnansweredLimit ? State::NotAnswering
                : served_ < 0                                    ? State::Asking
                : served_ == msg::kServesMouse                   ? State::MouseConnected
                : served_ == msg::kServesVirtualMouse            ? State::VirtualMouse
                                                                 : State::NoMouse;
    } else if (startedPid_ != 0) {
        state = State::Starting;
    } else if (!startFailure_.isEmpty()) {
        state = State::StartFailed;
    }
    // The label is also rewritten when it is empty (the first call) and on every call in
    // StartFailed, so a changed reason or detail still shows.
    if (state != state_ || label_.text().isEmpty() || state == State::StartFailed) {
        const bool changed = state != state_;
        state_ = state;
        if (changed) {
            word_ = Word::None;  // news of the link outweighs the word of a change
        }
        label_.setText(text());
        label_.setToolTip(toolTip());
        // The observer hears only real changes of state, not redraws.
        if (changed && observer_) {
            observer_(state_);
        }
    }
}

QString LinkFooter::string(const char* key) const {
    return xml::GetLanguageString(languageFile_, QStringLiteral("MAIN"), QString::fromLatin1(key));
}

QString LinkFooter::toolTip() const {
    return state_ == State::StartFailed ? startDetail_ : QString();
}

QString LinkFooter::text() const {
    // Indexed by State, so the order must match the enum's: eight keys for eight states.
    static constexpr const char* kKeys[] = {"LINKNOSERVICE", "LINKNOMOUSE",    "LINKMOUSE",
                                            "LINKVIRTUAL",   "LINKNOANSWER",   "LINKASKING",
                                            "LINKSTARTING",  "LINKSTARTFAILED"};
    if (word_ != Word::None) {
        return string(word_ == Word::Sent ? "CHANGESENT" : "CHANGESAVED");
    }
    QString line = string(kKeys[int(state_)]);
    if (state_ == State::StartFailed) {
        // The StartFailed text has a %1 that the reason fills.
        line = line.arg(startFailure_);
    }
    if (settingsUnreadable_) {
        // Appended to the state text only, never to the "saved" or "sent" word.
        line += QStringLiteral(" - ") + string("SETTINGSUNREADABLE");
    }
    return line;
}

}  // namespace tx::config
