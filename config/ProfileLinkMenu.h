#pragma once

#include "platform/MessageReceiver.h"

#include <QWidget>
#include <array>

namespace tx::config {

class CQuenzaDlg;
class ButtonPage;

// Links of the profile buttons to programs. A right click on a profile
// button opens a small image menu: link an open program (from the list of
// the desktop's windows), link a program file (file dialog), or unlink. A
// linked button shows its programs' names as its tooltip and a small mark.
// A link joins the profile's list of programs at once (common::ProfileLinks);
// the service reads it when the focus next changes.
class ProfileLinkMenu : public QWidget, public platform::MessageReceiver {
public:
    // Item ids of the menu.
    static constexpr int kLinkOpen = 1;
    static constexpr int kLinkFile = 2;
    static constexpr int kUnlink = 3;

    ProfileLinkMenu(CQuenzaDlg& window, ButtonPage& page);

    // Tooltips and marks as the file says now.
    void refresh();
    // The profile whose menu is open, or -1.
    int menuProfile() const { return menuProfile_; }
    QWidget* mark(int profile) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override;

private:
    void attach();
    void openMenu(int profile, QPoint at);
    void picked(int id);
    void link(int profile, const QString& program);
    QString text(const char* key) const;

    CQuenzaDlg& window_;
    ButtonPage& page_;
    std::array<QWidget*, 5> buttons_{};
    std::array<QWidget*, 5> marks_{};
    int menuProfile_ = -1;
};

}  // namespace tx::config
