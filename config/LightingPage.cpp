#include "config/LightingPage.h"

#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/CStaticTrans.h"
#include "config/skin/SkinFiles.h"
#include "xml/LanguageStrings.h"

#include <array>

namespace tx::config {

namespace C = skin::layout::color;
using skin::CBitmapBtn;

namespace {

constexpr std::array kTable{C::kLabels[0], C::kLabels[1], C::kLabels[2], C::kLabels[3], C::kPercent,
                            C::kOn,        C::kOff,       C::kMode,      C::kSpeed};

}  // namespace

LightingPage::LightingPage(CQuenzaDlg& window)
    : ConfigPage(window, kLightingPage, skin::files::kColor) {}

std::span<const skin::layout::Control> LightingPage::table() const {
    return kTable;
}

void LightingPage::buildMore(const skin::SkinFile&) {
    static_cast<CBitmapBtn*>(modeButton())->SetFontSize(14);
}

QWidget* LightingPage::onButton() const {
    return widgetFor(C::kOn);
}
QWidget* LightingPage::offButton() const {
    return widgetFor(C::kOff);
}
QWidget* LightingPage::modeButton() const {
    return widgetFor(C::kMode);
}
QWidget* LightingPage::speedButton() const {
    return widgetFor(C::kSpeed);
}
QWidget* LightingPage::percentLabel() const {
    return widgetFor(C::kPercent);
}

QString LightingPage::percentOf(int level) {
    return QString::number(level >= 2 && level <= 6 ? (level - 1) * 20 : 0);
}

void LightingPage::ShowLighting() {
    const common::MouseSettings& s = window_.settings();
    const common::LedModeInfo& first = s.ledModes[0];
    static_cast<CBitmapBtn*>(speedButton())->SetCheck(first.speed != 0);
    static_cast<skin::CStaticTrans*>(percentLabel())->setText(percentOf(first.level));
    if (s.ledStateOn == 0 || s.ledStateOn == 1) {
        static_cast<CBitmapBtn*>(onButton())->SetCheck(s.ledStateOn == 1);
        static_cast<CBitmapBtn*>(offButton())->SetCheck(s.ledStateOn == 0);
    }
}

void LightingPage::ShowLedMode(int mode) {
    const QString name =
        mode >= 1 && mode <= 6
            ? xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                     QStringLiteral("LEDMODE%1").arg(mode))
            : QString();
    static_cast<CBitmapBtn*>(modeButton())->SetText(name, 0, 1);
}

void LightingPage::refresh() {
    ShowLighting();
    ShowLedMode(window_.settings().ledMode);
}

}  // namespace tx::config
