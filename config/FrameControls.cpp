/*
 * Builds the window's frame controls on the start page's skin and wires their clicks to the
 * window's profile, help and page actions. It also sets which of these controls each page shows.
 * The constructor makes the file buttons, window buttons, support link, login toggle, selectors
 * and titles. addPageWebLink adds the edit pages' link later and must run before bindClicks and
 * show, which both dereference it. Selectors and titles share one index, the edit page's offset
 * from kButtonPage.
 */
#include "config/FrameControls.h"

#include "config/CQuenzaDlg.h"
#include "config/HelpLinks.h"
#include "config/LoginStartToggle.h"
#include "config/PageIds.h"
#include "config/ProfileActions.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "platform/MessageReceiver.h"

namespace tx::config {

namespace L = controls::layout;
namespace M = controls::msg;
using controls::CBitmapBtn;

namespace {

// Selectors and titles in page order: buttons, macro, lighting, performance.
constexpr int kFirstPage = kButtonPage;
int slot(int page) {
    // The inverse of kFirstPage + i, used by the constructor and by bindClicks: kFirstPage + 2
    // gives 2.
    return page - kFirstPage;
}

}  // namespace

FrameControls::FrameControls(CQuenzaDlg& window, const controls::SkinFile& main,
                             const QImage& hover)
    : window_(window) {
    const QImage& f = window.face();
    auto make = [&](const L::Control& c, const QImage& over, const QImage& pressed) {
        auto button = std::make_unique<CBitmapBtn>();
        // Every button uses the face for its normal and disabled looks. Hover and pressed come
        // from the caller: the hover image for minimise and close, the face again for the rest.
        window.createSkinButton(*button, c, main.caption(c.key), f, over, pressed, f);
        return button;
    };
    import_ = make(L::main::kImport, f, f);
    reset_ = make(L::main::kReset, f, f);
    export_ = make(L::main::kExport, f, f);
    minimise_ = make(L::main::kMinimise, hover, hover);
    close_ = make(L::main::kClose, hover, hover);
    startWebLink_ = make(L::main::kStartWebLink, f, f);
    startWebLink_->setObjectName(QStringLiteral("startWebLink"));
    loginStart_ =
        std::make_unique<LoginStartToggle>(window, f, main.caption(L::main::kStartAtLogin.key));
    const L::Control selectors[] = {L::main::kSelectButtons, L::main::kSelectMacro,
                                    L::main::kSelectLighting, L::main::kSelectPerformance};
    for (int i = 0; i < 4; ++i) {
        selectors_[i] = make(selectors[i], f, f);
        // Each title's text is its selector's caption, so an edit page's heading reads like the
        // button that opened it.
        titles_[i] = window.createSkinLabel(L::main::kTitles[static_cast<size_t>(i)],
                                            selectors_[i]->GetText());
        // Named by page, as the selector's caption names the page.
        selectors_[i]->setObjectName(QStringLiteral("selector%1").arg(kFirstPage + i));
        titles_[i]->setObjectName(QStringLiteral("title%1").arg(kFirstPage + i));
    }
}

FrameControls::~FrameControls() = default;

void FrameControls::addPageWebLink(const controls::SkinPicture& face) {
    pageWebLink_ = std::make_unique<CBitmapBtn>();
    window_.createSkinButton(*pageWebLink_, L::main::kPageWebLink, {}, face, face, face, face);
    pageWebLink_->setObjectName(QStringLiteral("pageWebLink"));
    // The link shows only the host name from makerHost, not the full address.
    pageWebLink_->SetText(HelpLinks::makerHost(), 0, 1);
    pageWebLink_->SetFontSize(11);
}

void FrameControls::bindClicks(HelpLinks& help) {
    CQuenzaDlg& w = window_;
    w.onClick(*import_, [&w] { w.profiles().ImportProfile(); });
    w.onClick(*export_, [&w] { w.profiles().ExportProfile(); });
    w.onClick(*reset_, [&w] { w.profiles().ResetAllProfiles(); });
    w.onClick(*minimise_, [&w] { platform::sendMessage(&w, M::WM_SYSCOMMAND, M::SC_MINIMIZE, 0); });
    // Close ends the dialog as cancelled. Minimise is sent as a system command to the window
    // itself.
    w.onClick(*close_, [&w] { w.done(CQuenzaDlg::IDCANCEL); });
    // The toggle's own clicked() decides what its click does.
    w.onClick(*loginStart_->button(), [this] { loginStart_->clicked(); });
    // The start page's "Support": the shipped help page.
    w.onClick(*startWebLink_, [&help] { help.openHelp(); });
    w.onClick(*pageWebLink_, [&help] { help.openWebAddress(); });
    for (int i = 0; i < 4; ++i) {
        // Each selector captures its own page number by value. Choosing the performance page also
        // refreshes every page after the switch.
        w.onClick(*selectors_[i], [&w, target = kFirstPage + i] {
            w.goToPage(target);
            if (target == kPerformancePage) {
                w.RefreshPages();
            }
        });
    }
}

void FrameControls::show(int page) {
    const bool start = page == kStartPage, blank = page == kBlankPage;
    // The macro page has no profile file commands.
    for (CBitmapBtn* file : {import_.get(), export_.get(), reset_.get()}) {
        file->setEnabled(page != kMacroPage);
    }
    reset_->show();
    for (int i = 0; i < 4; ++i) {
        CBitmapBtn& s = *selectors_[i];
        // On the start and blank pages every selector is unchecked. On an edit page only its own
        // selector is checked; the others keep whatever check they had.
        if (start || blank) {
            s.SetCheck(false);
        } else if (slot(page) == i) {
            s.SetCheck(true);
        }
        // Selectors are visible only on the start page.
        s.setVisible(start);
        // The blank page leaves titles, web links and the login toggle as they were; only the
        // selectors' checks and visibility change.
        if (!blank) {
            titles_[i]->setVisible(!start && slot(page) == i);
        }
    }
    if (!blank) {
        // The start page and the buttons page show the support link, and every other page shows
        // the maker's link, so exactly one of the two is visible.
        const bool startLink = start || page == kButtonPage;
        startWebLink_->setVisible(startLink);
        pageWebLink_->setVisible(!startLink);
        loginStart_->setVisible(start);
    }
}

}  // namespace tx::config
