/*
 * Runs the performance page: DPI stage buttons, report-rate buttons, a DPI slider and an
 * acceleration slider. Its static controls come from kTable; buildMore adds the two sliders, and
 * bindControls routes clicks and slider messages. Each user change goes to window_.config(), which
 * returns an outcome that the page passes to window_.follow(). refresh() redraws everything from
 * window_.settings(). dpi_ and acceleration_ exist only after buildMore, so refresh, ShowDpiStage
 * and notify must not run before it.
 */
#include "config/PerformancePage.h"

#include "common/DeviceRanges.h"
#include "common/DpiStageInfo.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/ServiceSender.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "xml/LanguageStrings.h"

#include <algorithm>
#include <array>

namespace tx::config {

namespace A = controls::layout::advance;
namespace ids = controls::layout::ids;
using controls::CBitmapBtn;
using controls::CPngHSliderBar;

namespace {

// Joins the four layout lists at compile time in the order labels, scale labels, stages, rates;
// the array size is their sum, so n ends exactly at the end.
constexpr auto kTable = [] {
    std::array<controls::layout::Control,
               A::kLabels.size() + A::kScaleLabels.size() + A::kStages.size() + A::kRates.size()>
        all{};
    size_t n = 0;
    for (const auto& list : {std::span<const controls::layout::Control>(A::kLabels),
                             std::span<const controls::layout::Control>(A::kScaleLabels),
                             std::span<const controls::layout::Control>(A::kStages),
                             std::span<const controls::layout::Control>(A::kRates)}) {
        for (const auto& c : list) {
            all[n++] = c;
        }
    }
    return all;
}();

// Report-rate codes of the four buttons, left to right.
constexpr int kRateCodes[] = {8, 4, 2, 1};
constexpr int kStages = static_cast<int>(A::kStages.size());
constexpr int kMinLevel = common::DeviceRanges::kMinDpiLevel;
constexpr int kMaxLevel = common::DeviceRanges::kMaxDpiLevel;
constexpr int kMinPreset = common::DeviceRanges::kMinPreset;
constexpr int kMaxPreset = common::DeviceRanges::kMaxPreset;

CBitmapBtn* asButton(QWidget* widget) {
    return static_cast<CBitmapBtn*>(widget);
}

}  // namespace

PerformancePage::PerformancePage(CQuenzaDlg& window)
    : ConfigPage(window, kPerformancePage, controls::files::kAdvance) {}

std::span<const controls::layout::Control> PerformancePage::table() const {
    return kTable;
}

void PerformancePage::buildMore(const controls::SkinFile& skin) {
    for (size_t i = 0; i < A::kStages.size(); ++i) {
        const auto& r = A::kStages[i].rect;
        // The text rectangle starts at the button's own origin and has the layout size, so the
        // caption is centred on the whole button.
        asButton(stageButton(static_cast<int>(i)))->SetTextRectCentred(0, 0, r.width(), r.height());
    }
    // The DPI slider moves over levels, not DPI values; captions turn a level into DPI through
    // DpiValue.
    dpi_ = addSlider(A::kDpiSlider, ids::kDpiSlider, SliderTrack::Lit, kMinLevel, kMaxLevel);
    acceleration_ = addSlider(A::kAccelerationSlider, ids::kAccelerationSlider, SliderTrack::Plain,
                              kMinPreset, kMaxPreset);
    // Screen readers name each slider after its label.
    dpi_->setAccessibleName(skin.caption(A::kLabels[1].key));
    acceleration_->setAccessibleName(skin.caption(A::kLabels[2].key));
}

// Out-of-range stages give nullptr.
QWidget* PerformancePage::stageButton(int stage) const {
    return stage >= 0 && stage < kStages ? widgetFor(A::kStages[static_cast<size_t>(stage)])
                                         : nullptr;
}

QWidget* PerformancePage::rateButton(int index) const {
    return index >= 0 && index < static_cast<int>(A::kRates.size())
               ? widgetFor(A::kRates[static_cast<size_t>(index)])
               : nullptr;
}

int PerformancePage::DpiValue(int level) {
    return common::dpiOfLevel(level);
}

// Reads the stored level with no range check, so stage must be a valid index.
QString PerformancePage::stageCaption(int stage) const {
    return stageCaption(stage, window_.settings().dpiStages[stage].level);
}

QString PerformancePage::stageCaption(int stage, int level) const {
    const QString word = xml::GetLanguageString(
        window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"), QStringLiteral("DPISTAGE"));
    // Builds a caption of lines separated by CR LF: the word with the 1-based stage number (index
    // 2 shows 3), then the DPI of the level on each of the next two lines.
    return QStringLiteral("%1 %2\r\n%3\r\n%4")
        .arg(word)
        .arg(stage + 1)
        .arg(DpiValue(level))
        .arg(DpiValue(level));
}

// An invalid stage, such as the -1 from refresh when the profile is out of range, leaves the check
// marks alone and puts the slider at stage 0's level. All buttons are still relabelled and the
// slider is shown.
void PerformancePage::ShowDpiStage(int stage) {
    const bool valid = stage >= 0 && stage < kStages;
    if (valid) {
        for (int i = 0; i < kStages; ++i) {
            asButton(stageButton(i))->SetCheck(i == stage);
        }
    }
    dpi_->SetPos(window_.settings().dpiStages[valid ? stage : 0].level);
    for (int i = 0; i < kStages; ++i) {
        asButton(stageButton(i))->SetText(stageCaption(i), 0, 1);
    }
    dpi_->show();
}

// An index outside the range unchecks every rate button.
void PerformancePage::markRate(int index) {
    for (int j = 0; j < static_cast<int>(A::kRates.size()); ++j) {
        asButton(rateButton(j))->SetCheck(index == j);
    }
}

void PerformancePage::refresh() {
    const common::MouseSettings& s = window_.settings();
    // A polling rate of 2 finds index 2, the third button; a rate outside 8, 4, 2, 1 leaves the
    // marks as they are.
    const auto rate = std::find(std::begin(kRateCodes), std::end(kRateCodes), s.pollingRate);
    if (rate != std::end(kRateCodes)) {
        markRate(static_cast<int>(rate - std::begin(kRateCodes)));
    }
    const bool profileValid = s.profile >= 0 && s.profile < common::MouseSettings::kProfiles;
    // The profile's group stores the selected stage index.
    const int stage = profileValid ? s.groups[s.profile].dpi : -1;
    ShowDpiStage(stage);
    dpi_->SetPos(s.dpiStages[stage >= 0 && stage < kStages ? stage : 0].level);
    acceleration_->SetPos(s.acceleration);
    // ShowDpiStage always shows the DPI slider, so it is hidden again here.
    if (window_.currentPage() != kPerformancePage) {
        // Moving the sliders must not show them on another page.
        dpi_->hide();
        acceleration_->hide();
    }
}

void PerformancePage::bindControls() {
    for (int i = 0; i < kStages; ++i) {
        onClick(stageButton(i), [this, i] { stageClicked(i); });
    }
    for (int i = 0; i < static_cast<int>(A::kRates.size()); ++i) {
        onClick(rateButton(i), [this, i] { rateClicked(i); });
    }
    // Only the DPI slider reports movement; the acceleration slider reports its release alone.
    receive(controls::msg::kSliderMoving, ids::kDpiSlider);
    receive(controls::msg::kSliderChanged, ids::kDpiSlider);
    receive(controls::msg::kSliderChanged, ids::kAccelerationSlider);
}

void PerformancePage::stageClicked(int stage) {
    const auto outcome = window_.config().selectStage(stage);
    ShowDpiStage(stage);
    window_.follow(outcome);
}

void PerformancePage::rateClicked(int index) {
    // The button index maps to a code, so index 0 sends 8.
    const auto outcome = window_.config().setReportRate(kRateCodes[index]);
    markRate(index);
    // expectUnplug is called only for a change that was requested and saved while the service
    // runs, and before the outcome is followed.
    if (outcome.request && outcome.saved && ServiceSender::serviceRunning()) {
        expectUnplug();
    }
    window_.follow(outcome);
}

void PerformancePage::levelChanged(int value) {
    // The stage the page shows, even when the file changed meanwhile.
    const int stage = window_.config().currentStage();
    // A refused level snaps the slider back to the stored level, and nothing is followed.
    const auto outcome = window_.config().setStageLevel(stage, value);
    if (outcome.refused()) {
        dpi_->SetPos(window_.settings().dpiStages[stage].level);
        return;
    }
    // On success the slider takes the value and only this stage's caption is rewritten.
    dpi_->SetPos(value);
    asButton(stageButton(stage))->SetText(stageCaption(stage), 0, 1);
    window_.follow(outcome);
}

void PerformancePage::notify(uint32_t message, int64_t wParam, int64_t lParam) {
    // wParam carries the slider position and lParam the slider's id.
    const int value = static_cast<int>(wParam);
    if (message == controls::msg::kSliderMoving) {
        // The stage's button shows the DPI under the thumb while it moves;
        // nothing is stored before the release.
        const int stage = window_.config().currentStage();
        // The value is clamped to the level range, so a position past either end shows the end
        // level.
        asButton(stageButton(stage))
            ->SetText(stageCaption(stage, std::clamp(value, kMinLevel, kMaxLevel)), 0, 1);
    } else if (lParam == ids::kDpiSlider) {
        levelChanged(value);
    } else if (lParam == ids::kAccelerationSlider) {
        window_.follow(window_.config().setAcceleration(value));
    }
}

}  // namespace tx::config
