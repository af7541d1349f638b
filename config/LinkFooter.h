#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace tx::controls {
class CStaticTrans;
}

namespace tx::config {

// The footer line of the configuration window: the state of the link to the
// mouse in words, as the service says it. The window asks the service which
// mouse it serves whenever the service appears, hears from the mouse or
// loses it, and once a second while unanswered; the service also tells it
// unasked when that changes. A service that leaves the questions unanswered
// for a few seconds, or a send that gave up, shows as not answering.
class LinkFooter : public QObject {
public:
    enum class State {
        ServiceStopped,
        NoMouse,
        MouseConnected,
        VirtualMouse,
        NotAnswering,
        Asking,       // the service runs and has not said yet
        Starting,     // the window started the service, which has not appeared yet
        StartFailed,  // the service could not be started (why in the line)
    };

    // Questions asked without answer before the service counts as not
    // answering.
    static constexpr int kUnansweredLimit = 3;

    LinkFooter(controls::CStaticTrans& label, QString languageFile);

    // What the service said.
    void served(int64_t kind);  // msg::kServes*
    void mouseHeardFrom();      // read back, a change on the mouse, click counts
    void mouseUnplugged();
    // A send to the service gave up waiting, or was answered again.
    void serviceNotAnswering();
    void serviceAnswered();
    // The window started the service program as the process pid, or could
    // not (why: the reason in words). The line says the reason; its tooltip
    // names the program and what to do.
    void serviceStarting(const QString& program, qint64 pid);
    void serviceStartFailed(const QString& program, const QString& why);
    // A change was saved; sending: its request went to the service, whose
    // answer says it reached the mouse. The line says "saved" (and then
    // "sent" once the service answered while serving a mouse) for
    // kWordMs, then the link's state again.
    void changeSaved(bool sending);
    static constexpr int kWordMs = 2000;
    // The word's time is up (its timer; tests call it instead of waiting).
    void wordEnded();
    // The settings file cannot be read: said after the link's state until
    // the window ends.
    void settingsUnreadable();
    // Looks for the service window and asks it when it has not answered.
    void refresh();

    State state() const { return state_; }
    QString text() const;
    // The footer's tooltip: details of a failed start, else empty.
    QString toolTip() const;

    // Called after every change of state (the virtual mouse's offer follows).
    void setStateObserver(std::function<void(State)> observer) { observer_ = std::move(observer); }

    // Whether a process runs (not ended, not a zombie); tests replace it, an
    // empty function restores the system's.
    static void setProcessProbe(std::function<bool(qint64 pid)> probe);

private:
    void ask();
    void followStart();
    void show(bool serviceUp);
    QString string(const char* key) const;

    controls::CStaticTrans& label_;
    QString languageFile_;
    QTimer poll_;
    bool serviceUp_ = false;
    int64_t served_ = -1;  // -1: not said yet
    int unanswered_ = 0;
    bool notAnswering_ = false;
    bool settingsUnreadable_ = false;
    qint64 startedPid_ = 0;  // while the started service has not appeared
    int startPolls_ = 0;
    QString startFailure_;
    QString startedProgram_;
    QString startDetail_;
    State state_ = State::ServiceStopped;
    std::function<void(State)> observer_;
    enum class Word { None, Saved, Sent };
    void say(Word word);
    Word word_ = Word::None;
    bool awaitingAnswer_ = false;  // a saved change's request is with the service
    QTimer wordTimer_;
};

}  // namespace tx::config
