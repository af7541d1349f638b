/*
 * The lighting page: a colour selector, on and off buttons, a mode button that opens an image
 * menu, a speed toggle, and level and speed sliders with a percentage label. refresh and show copy
 * the settings into these controls. Clicks, menu picks, and slider or colour notifications each
 * change the settings through the window's config and update the affected controls. Each then
 * passes the outcome to window_.follow, which may show the file again.
 */
#include "config/LightingPage.h"

#include "common/DeviceRanges.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/COwnColorSelect.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "xml/LanguageStrings.h"

#include <array>

namespace tx::config {

namespace C = controls::layout::color;
namespace ids = controls::layout::ids;
using controls::CBitmapBtn;
using controls::CPngHSliderBar;

namespace {

// kLabels 0 to 3 caption the colour selector, mode button, level slider and speed slider, in that
// order, as the accessible names in buildMore use them.
constexpr std::array kTable{C::kLabels[0], C::kLabels[1], C::kLabels[2], C::kLabels[3], C::kPercent,
                            C::kOn,        C::kOff,       C::kMode,      C::kSpeed};
constexpr int kModeMenuItems = 4;
constexpr int kModeFontHeight = 14;

CBitmapBtn* asButton(QWidget* widget) {
    return static_cast<CBitmapBtn*>(widget);
}

QRect toQRect(const controls::layout::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

}  // namespace

LightingPage::LightingPage(CQuenzaDlg& window)
    : ConfigPage(window, kLightingPage, controls::files::kColor) {}

std::span<const controls::layout::Control> LightingPage::table() const {
    return kTable;
}

void LightingPage::buildMore(const controls::SkinFile& skin) {
    // The mode button exists because kMode is in the table. Its font height matches the mode
    // menu's items.
    asButton(modeButton())->SetFontSize(kModeFontHeight);

    selector_ = new controls::COwnColorSelect(&window_);
    selector_->Create(toQRect(C::kSelector.rect), &window_, ids::kColourSelector);
    // The selector is adopted so it hides and shows with the page. It is built here because create
    // returns nullptr for kinds it does not know.
    adopt(C::kSelector, selector_);

    using common::DeviceRanges;
    level_ = addSlider(C::kLevelSlider, ids::kLevelSlider, SliderTrack::Lit,
                       DeviceRanges::kMinLedLevel, DeviceRanges::kMaxLedLevel);
    // The speeds the mouse runs: a stored 9 runs, and shows, as 8.
    speed_ = addSlider(C::kSpeedSlider, ids::kSpeedSlider, SliderTrack::Plain,
                       DeviceRanges::kMinLedSpeed, DeviceRanges::kMaxLedSpeed);
    // Screen readers name each control after its label.
    selector_->setAccessibleName(skin.caption(C::kLabels[0].key));
    asButton(modeButton())->setAccessibleDescription(skin.caption(C::kLabels[1].key));
    level_->setAccessibleName(skin.caption(C::kLabels[2].key));
    speed_->setAccessibleName(skin.caption(C::kLabels[3].key));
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

// The brightness the mouse lights a level with: it has four, so levels 2
// and 3 read alike, as do 4 and 5; the lowest still lights the mouse.
QString LightingPage::percentOf(int level) {
    using R = common::DeviceRanges;
    // With four brightnesses, a held level of 1 gives (1 + 1) * 100 / 4 = 50, and a held level of
    // 3 gives 100.
    return QString::number((R::heldLedLevel(level) + 1) * 100 / R::kLedBrightnesses);
}

void LightingPage::ShowLighting() {
    const common::MouseSettings& s = window_.settings();
    const common::LedModeInfo& first = s.ledModes[0];
    // A stored speed of 0 means speed off: the toggle is unchecked and the slider disabled.
    // Otherwise the slider shows the speed the mouse runs.
    asButton(speedButton())->SetCheck(first.speed != 0);
    speed_->setEnabled(first.speed != 0);
    speed_->SetPos(common::DeviceRanges::heldLedSpeed(first.speed));
    level_->SetPos(first.level);
    static_cast<controls::CStaticTrans*>(percentLabel())->setText(percentOf(first.level));
    // Any stored state other than 0 or 1 leaves both buttons as they were.
    if (s.ledStateOn == 0 || s.ledStateOn == 1) {
        asButton(onButton())->SetCheck(s.ledStateOn == 1);
        asButton(offButton())->SetCheck(s.ledStateOn == 0);
    }
}

void LightingPage::ShowLedMode(int mode) {
    const QString name =
        mode >= 1 && mode <= 6
            ? xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                     QStringLiteral("LEDMODE%1").arg(mode))
            : QString();
    asButton(modeButton())->SetText(name, 0, 1);
}

void LightingPage::refresh() {
    ShowLighting();
    ShowLedMode(window_.settings().ledMode);
    // A colour set elsewhere (import, reset, the mouse) shows at once, with
    // its fields; the user's own pick stays as it is.
    const auto colour = static_cast<uint32_t>(window_.settings().ledColor);
    // The colour is compared first, so a refresh with an unchanged colour keeps the user's pick
    // and its fields. show, by contrast, resets the selection every time the page is shown.
    if (selector_->currentColour() != colour) {
        selector_->ResetSelection(colour);
    }
}

void LightingPage::show(bool shown) {
    ConfigPage::show(shown);
    if (shown) {
        // The slider's enabled state follows the toggle's check, which ShowLighting and
        // speedClicked set from the settings.
        speed_->setEnabled(asButton(speedButton())->GetCheck());
        selector_->ResetSelection(static_cast<uint32_t>(window_.settings().ledColor));
    }
}

void LightingPage::bindControls() {
    onClick(onButton(), [this] { setState(1); });
    onClick(offButton(), [this] { setState(0); });
    onClick(modeButton(), [this] { openModeMenu(); });
    onClick(speedButton(), [this] { speedClicked(); });
    receive(controls::msg::kColourChanged);
    receive(controls::msg::kSliderChanged, ids::kLevelSlider);
    receive(controls::msg::kSliderChanged, ids::kSpeedSlider);
}

void LightingPage::setState(int on) {
    // The settings change first and the buttons are checked as asked. follow runs last, so when
    // the change could not be saved and the window shows the file again, that overrides these
    // checks.
    const auto outcome = window_.config().setLedOn(on == 1);
    asButton(onButton())->SetCheck(on == 1);
    asButton(offButton())->SetCheck(on == 0);
    window_.follow(outcome);
}

void LightingPage::openModeMenu() {
    // Closes any open menu first, so at most one menu is open.
    window_.destroyOpenMenu();
    const QString folder = controls::SkinGlobals::SkinFolder();
    auto menu = std::make_unique<controls::CBmpMenu>();
    menu->SetMenuImages(folder + QString::fromLatin1(controls::files::kMenu2Normal),
                        folder + QString::fromLatin1(controls::files::kMenu1Over),
                        folder + QString::fromLatin1(controls::files::kMenu1Down),
                        folder + QString::fromLatin1(controls::files::kMenu1Normal));
    QWidget* button = modeButton();
    // The menu opens at the button's lower-left corner in screen coordinates, shifted one pixel to
    // the left.
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    menu->SetMenuPosition(corner.x() - 1, corner.y());
    menu->SetItemFontSize(kModeFontHeight);
    // Only modes 1 to 4 are offered, as item ids kFirstModeItem to kFirstModeItem + 3.
    for (int i = 0; i < kModeMenuItems; ++i) {
        menu->AppendItem(
            xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                   QStringLiteral("LEDMODE%1").arg(i + 1)),
            kFirstModeItem + i);
    }
    menu->Create(&window_);
    window_.setOpenMenu(std::move(menu), [this](int64_t lParam) { modePicked(lParam); });
}

void LightingPage::modePicked(int64_t lParam) {
    // The picked item id is in lParam's high word. An id outside this menu's four items is
    // ignored.
    const int item = controls::msg::highWord(lParam);
    if (item < kFirstModeItem || item >= kFirstModeItem + kModeMenuItems) {
        return;
    }
    // Maps the item id back to a mode number: (kFirstModeItem + 2) - (kFirstModeItem - 1) = 3, the
    // third mode.
    const auto outcome = window_.config().setLedMode(item - (kFirstModeItem - 1));
    ShowLighting();
    ShowLedMode(window_.settings().ledMode);
    window_.follow(outcome);
}

void LightingPage::speedClicked() {
    const auto outcome = window_.config().switchLedSpeed();
    // Reads back the speed the switch stored, so the toggle and slider show the settings rather
    // than their previous state.
    const int speed = window_.settings().ledModes[0].speed;
    speed_->setEnabled(speed != 0);
    asButton(speedButton())->SetCheck(speed != 0);
    speed_->SetPos(speed);
    window_.follow(outcome);
}

void LightingPage::notify(uint32_t message, int64_t wParam, int64_t lParam) {
    const int value = static_cast<int>(wParam);
    // A colour notification carries the colour in wParam. Slider notifications are told apart by
    // the slider id in lParam.
    if (message == controls::msg::kColourChanged) {
        window_.follow(window_.config().setLedColour(static_cast<int32_t>(wParam)));
    } else if (lParam == ids::kLevelSlider) {
        const auto outcome = window_.config().setLedLevel(value);
        // The label is computed from the level the settings hold after the change, not from the
        // slider's raw value.
        static_cast<controls::CStaticTrans*>(percentLabel())
            ->setText(percentOf(window_.settings().ledModes[0].level));
        // Repaints the slider, whose lit track runs from the pressed look to the thumb.
        level_->update();
        window_.follow(outcome);
    } else if (lParam == ids::kSpeedSlider) {
        window_.follow(window_.config().setLedSpeed(value));
    }
}

}  // namespace tx::config
