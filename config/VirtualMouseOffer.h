#pragma once

#include "config/LinkFooter.h"
#include "config/ServiceStarter.h"

#include <QString>

namespace tx::controls {
class CBitmapBtn;
class CStaticTrans;
}  // namespace tx::controls

namespace tx::config {

class CQuenzaDlg;

// What a newcomer without the mouse is told: while the service serves no
// mouse, the start page says to plug the mouse in or try the virtual one,
// and the footer offers a button that starts the virtual mouse
// (tx90r4-vmouse from the program folder); the service takes it up by
// itself. The offer goes once the service serves a mouse, real or virtual.
class VirtualMouseOffer {
public:
    // The virtual mouse's file name in the program folder.
    static constexpr char kProgram[] = "tx90r4-vmouse";

    // launch: how the program is started (empty: detached, through
    // platform::Launcher).
    VirtualMouseOffer(CQuenzaDlg& window, ServiceStarter::Launch launch);

    // The footer's state changed, or another page is shown.
    void linkChanged(LinkFooter::State state);
    void pageShown(int page);
    // The button's click: starts the virtual mouse; a failure is said in a
    // message box.
    void start();

    bool offered() const;
    controls::CStaticTrans* hint() const { return hint_; }
    controls::CStaticTrans* line() const { return line_; }
    controls::CBitmapBtn* button() const { return button_; }

private:
    void update();
    QString text(const char* key) const;

    CQuenzaDlg& window_;
    ServiceStarter::Launch launch_;
    controls::CStaticTrans* hint_ = nullptr;  // children of the window
    controls::CStaticTrans* line_ = nullptr;
    controls::CBitmapBtn* button_ = nullptr;
    LinkFooter::State state_ = LinkFooter::State::ServiceStopped;
    int page_ = 0;
    bool started_ = false;  // started, and not yet served
};

}  // namespace tx::config
