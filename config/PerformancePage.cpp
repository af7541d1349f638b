#include "config/PerformancePage.h"

#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/SkinFiles.h"
#include "xml/LanguageStrings.h"

#include <array>

namespace tx::config {

namespace A = skin::layout::advance;
using skin::CBitmapBtn;

namespace {

constexpr auto kTable = [] {
    std::array<skin::layout::Control,
               A::kLabels.size() + A::kScaleLabels.size() + A::kStages.size() + A::kRates.size()>
        all{};
    size_t n = 0;
    for (const auto& list : {std::span<const skin::layout::Control>(A::kLabels),
                             std::span<const skin::layout::Control>(A::kScaleLabels),
                             std::span<const skin::layout::Control>(A::kStages),
                             std::span<const skin::layout::Control>(A::kRates)}) {
        for (const auto& c : list) {
            all[n++] = c;
        }
    }
    return all;
}();

// Report-rate codes of the four buttons, left to right.
constexpr int kRateCodes[] = {8, 4, 2, 1};

}  // namespace

PerformancePage::PerformancePage(CQuenzaDlg& window)
    : ConfigPage(window, kPerformancePage, skin::files::kAdvance) {}

std::span<const skin::layout::Control> PerformancePage::table() const {
    return kTable;
}

void PerformancePage::buildMore(const skin::SkinFile&) {
    for (size_t i = 0; i < A::kStages.size(); ++i) {
        const auto& r = A::kStages[i].rect;
        static_cast<CBitmapBtn*>(stageButton(static_cast<int>(i)))
            ->SetTextRectCentred(0, 0, r.width(), r.height());
    }
}

QWidget* PerformancePage::stageButton(int stage) const {
    return stage >= 0 && stage < static_cast<int>(A::kStages.size())
               ? widgetFor(A::kStages[static_cast<size_t>(stage)])
               : nullptr;
}

QWidget* PerformancePage::rateButton(int index) const {
    return index >= 0 && index < static_cast<int>(A::kRates.size())
               ? widgetFor(A::kRates[static_cast<size_t>(index)])
               : nullptr;
}

int PerformancePage::DpiValue(int level) {
    return static_cast<unsigned>(level) <= 8 ? level * 250 : level * 500 - 2000;
}

QString PerformancePage::stageCaption(int stage) const {
    const int level = window_.settings().dpiStages[stage].level;
    const QString word = xml::GetLanguageString(
        window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"), QStringLiteral("DPISTAGE"));
    return QStringLiteral("%1 %2\r\n%3\r\n%4")
        .arg(word)
        .arg(stage + 1)
        .arg(DpiValue(level))
        .arg(DpiValue(level));
}

void PerformancePage::ShowDpiStage(int stage) {
    const int count = static_cast<int>(A::kStages.size());
    if (stage >= 0 && stage < count) {
        for (int i = 0; i < count; ++i) {
            static_cast<CBitmapBtn*>(stageButton(i))->SetCheck(i == stage);
        }
    }
    for (int i = 0; i < count; ++i) {
        static_cast<CBitmapBtn*>(stageButton(i))->SetText(stageCaption(i), 0, 1);
    }
}

void PerformancePage::refresh() {
    const common::MouseSettings& s = window_.settings();
    for (int i = 0; i < static_cast<int>(A::kRates.size()); ++i) {
        if (s.pollingRate == kRateCodes[i]) {
            for (int j = 0; j < static_cast<int>(A::kRates.size()); ++j) {
                static_cast<CBitmapBtn*>(rateButton(j))->SetCheck(i == j);
            }
        }
    }
    if (s.profile >= 0 && s.profile < common::MouseSettings::kProfiles) {
        ShowDpiStage(s.groups[s.profile].dpi);
    }
}

}  // namespace tx::config
