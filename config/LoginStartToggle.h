#pragma once

#include <QImage>
#include <QString>
#include <memory>

class QWidget;

namespace tx::controls {
class CBitmapBtn;
}

namespace tx::config {

// The start page's "Start at login" check item: shows whether the user's
// own autostart entry of the service is on (common::LoginStart) and turns
// it on or off with a click, Space or Enter.
class LoginStartToggle {
public:
    // A toggle on the window's face at its layout place.
    LoginStartToggle(QWidget& window, const QImage& face, const QString& caption);
    ~LoginStartToggle();

    // The program the entry starts: the service beside this program.
    static QString serviceProgram();

    // Its click: true when the control was this toggle.
    bool command(QWidget* control);
    // Shows the entry as it is now.
    void refresh();
    void setVisible(bool visible);
    controls::CBitmapBtn* button() const { return button_.get(); }

private:
    std::unique_ptr<controls::CBitmapBtn> button_;
    QString caption_;
};

}  // namespace tx::config
