/*
 * Renders the skin pictures and skin description files of the configuration program into a skins
 * folder under the program folder. run calls one step per window, dialog, menu set or image set,
 * in a fixed order joined by &&, so the first failure stops the rest. mainFace and dialogFace
 * paint the shared frame, and the page and dialog steps then paint their own content over it.
 * Every image passes through save and every description through writeSkin; both record a message
 * in error_ on failure, which run hands back. Control rectangles and captions come from the same
 * layout tables for both the pictures and the descriptions.
 */
#include "SkinGenerator.h"

#include "MouseDrawing.h"
#include "SkinPainter.h"
#include "config/controls/HueTable.h"
#include "config/controls/SkinFiles.h"

#include <QConicalGradient>
#include <QFile>
#include <QFileInfo>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

namespace tx::skingen {

namespace L = controls::layout;
namespace F = controls::files;
using L::Control;
using L::Kind;

namespace {

// Page numbers passed to mainFace and emblem. In mainFace, any value other than kStart, kButtons,
// kMacro or kLighting is drawn as the performance page.
enum Page { kStart = 0, kButtons = 1, kMacro = 2, kLighting = 3, kPerformance = 4 };

// Header band, footer band and the two sidebar panels, in main-window pixels. Which sidebar a page
// uses follows from where its title plate sits.
const Rect kHeader{0, 0, L::main::kWidth, 62};
const Rect kFooter{0, 584, L::main::kWidth, L::main::kHeight};
const Rect kLeftSidebar{40, 100, 206, 560};
const Rect kRightSidebar{706, 100, 870, 490};

// Converts a layout rectangle given by its edges into a QRect given by position and size.
QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// Controls whose track fill is cut from the face and background from "Down".
bool filledInFace(const Control& c) {
    // Matched by top edge only, so any control that shares the top of either slider is treated the
    // same. For these, control() fills the groove in the Face look. Every other slider is filled
    // only in the Over look.
    return c.rect.top == L::advance::kDpiSlider.rect.top ||
           c.rect.top == L::color::kLevelSlider.rect.top;
}

// Transparent premultiplied ARGB canvas, so any pixel left unpainted stays see-through.
QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A page's emblem above its title in the sidebar.
void emblem(SkinPainter& skin, int page, QPointF c) {
    QPainter& p = skin.painter();
    // This save is undone exactly once on every path: by the restore in the kButtons case, which
    // then returns, or by the restore after the switch.
    p.save();
    QRadialGradient halo(c, 56);
    halo.setColorAt(0, QColor(255, 176, 0, 50));
    halo.setColorAt(1, QColor(255, 176, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, 56, 56);
    p.setPen(QPen(QColor(255, 176, 0, 160), 2));
    p.setBrush(QColor(16, 17, 20));
    p.drawEllipse(c, 38, 38);
    p.setPen(QPen(SkinPainter::kYellow, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The halo, ring and dark disc are common to all pages, and each case adds the page's glyph. A
    // page with no case, such as kStart, gets only the disc.
    switch (page) {
        case kButtons:
            // Restoring first lets drawMouse start from the caller's painter state, and the early
            // return skips the second restore. The mouse is fitted into a 40 by 60 box centred on
            // c.
            p.restore();
            drawMouse(skin, QRectF(c.x() - 20, c.y() - 30, 40, 60), false);
            return;
        case kPerformance: {
            // Angles are in sixteenths of a degree. The arc starts 30° below the right-hand
            // horizontal and sweeps 240° counter-clockwise, forming a gauge open at the bottom,
            // with a needle pointing to the upper right.
            p.drawArc(QRectF(c.x() - 24, c.y() - 24, 48, 48), -30 * 16, 240 * 16);
            p.drawLine(c, c + QPointF(14, -14));
            p.setBrush(SkinPainter::kYellow);
            p.drawEllipse(c, 3, 3);
            break;
        }
        case kLighting: {
            QConicalGradient wheel(c, 90);
            // Seven stops at hues 0, 60, … 300 and 360 % 360 = 0, so the ring starts and ends on
            // red and closes without a seam.
            for (int i = 0; i <= 6; ++i) {
                wheel.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 230, 255));
            }
            p.setPen(QPen(QBrush(wheel), 8));
            p.drawEllipse(c, 22, 22);
            break;
        }
        case kMacro: {
            p.setPen(QPen(SkinPainter::kYellow, 2));
            p.drawRoundedRect(QRectF(c.x() - 22, c.y() - 16, 44, 32), 5, 5);
            p.setFont(SkinPainter::font(16, true));
            p.drawText(QRectF(c.x() - 22, c.y() - 16, 44, 32), Qt::AlignCenter,
                       QStringLiteral("M"));
            break;
        }
        default:
            break;
    }
    p.restore();
}

}  // namespace

// Every output path is resolved relative to folder_.
SkinGenerator::SkinGenerator(const QString& programFolder) : folder_(programFolder) {}

bool SkinGenerator::run(QString* error) {
    // The skins folder must exist before any save. If mkpath fails, error_ is still empty, so the
    // fallback message names the folder.
    const bool ok = folder_.mkpath(QStringLiteral("skins")) && mainWindow() && buttonPage() &&
                    advancePage() && colorPage() && macroPage() && singleKeyDialog() &&
                    shiftDialog() && gunfireDialog() && xshootDialog() && macroSelDialog() &&
                    menus() && fixedImages() && macroNameMenu() && appIcon();
    // error may be null; the message then stays only in error_.
    if (!ok && error) {
        *error = error_.isEmpty() ? QStringLiteral("cannot create %1/skins").arg(folder_.path())
                                  : error_;
    }
    return ok;
}

// ---- drawing --------------------------------------------------------------

void SkinGenerator::control(SkinPainter& skin, const Control& c, Look look) {
    // Draws the background art of one control in a given look; caption text is not painted but
    // listed in the skin file. Plain buttons look the same in every look, toggles light up in Down
    // and Over, and window buttons light up only in Over.
    switch (c.kind) {
        case Kind::Button:
            skin.plate(c.rect, false);
            break;
        case Kind::Toggle:
            skin.plate(c.rect, look == Look::Down || look == Look::Over);
            break;
        case Kind::Slider:
            // Example: the DPI slider drawn with Look::Face gets a filled track, while the
            // acceleration slider gets one only with Look::Over.
            skin.groove(c.rect, filledInFace(c) ? look == Look::Face : look == Look::Over);
            break;
        case Kind::Edit:
            skin.field(c.rect);
            break;
        case Kind::List:
            skin.listBox(c.rect);
            break;
        case Kind::Display:
            skin.field(c.rect, true);
            break;
        case Kind::Close:
        case Kind::Minimise:
            skin.windowGlyph(c.rect, c.kind == Kind::Close, look == Look::Over);
            break;
        // These kinds get no background art from this method.
        case Kind::CentredLabel:
        case Kind::Label:
        case Kind::Selector:
            break;
    }
}

void SkinGenerator::controls(SkinPainter& skin, std::span<const Control> list, Look look) {
    for (const Control& c : list) {
        control(skin, c, look);
    }
}

QImage SkinGenerator::mainFace(Look look, int page) {
    // Every page face starts from the same background, header and footer, so the frame stays the
    // same whichever page is shown.
    QImage image = blank(L::main::kWidth, L::main::kHeight);
    SkinPainter skin(image);
    QPainter& p = skin.painter();
    skin.background(image.rect());

    // Header: brand, profile file commands, window buttons. The frame is the
    // same on every face, so the frame buttons (cut from the start face)
    // blend into every page.
    QLinearGradient head(0, 0, 0, kHeader.bottom);
    head.setColorAt(0, QColor(30, 32, 38));
    head.setColorAt(1, QColor(14, 15, 18));
    p.fillRect(qrect(kHeader), head);
    // The rule fades in from transparent at both ends and is solid amber between 30% and 70% of
    // the width. It lies on the header's last pixel row.
    QLinearGradient rule(0, 0, L::main::kWidth, 0);
    rule.setColorAt(0, QColor(255, 176, 0, 0));
    rule.setColorAt(0.3, SkinPainter::kAmber);
    rule.setColorAt(0.7, SkinPainter::kAmber);
    rule.setColorAt(1, QColor(255, 176, 0, 0));
    p.setPen(QPen(QBrush(rule), 2));
    p.drawLine(0, kHeader.bottom - 1, L::main::kWidth, kHeader.bottom - 1);
    skin.brandMark(28, 12, 26);
    skin.text(QRect(30, 42, 260, 14), QStringLiteral("GAMING MOUSE"), 10, SkinPainter::kMuted);
    control(skin, L::main::kImport, look);
    control(skin, L::main::kReset, look);
    control(skin, L::main::kExport, look);
    control(skin, L::main::kMinimise, look);
    control(skin, L::main::kClose, look);

    // Footer with the web link.
    p.setPen(QPen(QColor(46, 50, 58), 1));
    p.drawLine(40, kFooter.top, L::main::kWidth - 40, kFooter.top);
    control(skin, L::main::kStartWebLink, look);
    skin.text(QRect(40, 598, 300, 21), QStringLiteral("TX90R4 configuration"), 10,
              SkinPainter::kMuted);

    // The start face draws its own content and returns early, without sidebar, title plate or back
    // button.
    if (page == kStart) {
        control(skin, L::main::kStartAtLogin, look);
        // Hero: the mouse in the middle, the four pages around it.
        drawMouse(skin, QRectF(330, 96, 240, 420), false);
        skin.text(QRect(250, 530, 400, 24), QStringLiteral("Choose what to set up"), 14,
                  SkinPainter::kText, Qt::AlignCenter);
        const struct {
            Control selector;
            const char* line;
        } entries[] = {
            {L::main::kSelectButtons, "Assign the nine buttons"},
            {L::main::kSelectPerformance, "DPI stages and report rate"},
            {L::main::kSelectLighting, "Colour and light effects"},
            {L::main::kSelectMacro, "Record key sequences"},
        };
        // Each selector gets a panel reaching 30 pixels to either side, 40 above and 44 below it.
        // A wrapped description fills the 28-pixel band under the selector.
        for (const auto& e : entries) {
            const Rect& r = e.selector.rect;
            skin.panel({r.left - 30, r.top - 40, r.right + 30, r.bottom + 44});
            control(skin, e.selector, look);
            skin.text(QRect(r.left - 26, r.bottom + 8, r.width() + 52, 28),
                      QString::fromLatin1(e.line), 11, SkinPainter::kMuted,
                      Qt::AlignCenter | Qt::TextWordWrap);
        }
        return image;
    }

    // Page faces: the sidebar with the page's emblem and title plate.
    const Control title = page == kButtons    ? L::main::kTitleButtons
                          : page == kMacro    ? L::main::kTitleMacro
                          : page == kLighting ? L::main::kTitleLighting
                                              : L::main::kTitlePerformance;
    // A title plate left of the window's middle selects the left sidebar. The emblem is centred
    // over the plate, 70 pixels above its top.
    const bool right = title.rect.left > L::main::kWidth / 2;
    const Rect side = right ? kRightSidebar : kLeftSidebar;
    skin.panel(side);
    emblem(skin, page, QPointF((title.rect.left + title.rect.right) / 2.0, title.rect.top - 70));
    skin.titlePlate(title.rect);
    control(skin, L::kBack, look);
    return image;
}

// ---- main window ----------------------------------------------------------

void SkinGenerator::addCaptions(Captions& out, std::span<const Control> list) {
    // Keeps only controls with a non-zero key and a caption, in list order. Duplicates are not
    // removed, so a control added twice is written twice.
    for (const Control& c : list) {
        if (c.key != 0 && c.caption) {
            out.emplace_back(c.key, QString::fromUtf8(c.caption));
        }
    }
}

bool SkinGenerator::mainWindow() {
    // Produces main-window face and hover images as 24-bit bitmaps, plus a skin file naming them
    // with the captions of all main controls and the start-at-login box.
    Captions captions;
    addCaptions(captions, L::main::kControls);
    addCaptions(captions, std::array{L::main::kStartAtLogin});
    return save(mainFace(Look::Face, kStart), QStringLiteral("skins/main.bmp"), "BMP") &&
           save(mainFace(Look::Over, kStart), QStringLiteral("skins/main_over.bmp"), "BMP") &&
           writeSkin(F::kMain, {{F::kFace, "main.bmp"}, {F::kOver, "main_over.bmp"}}, captions);
}

bool SkinGenerator::buttonPage() {
    // The button page has only a face picture. The inner block ends the SkinPainter before the
    // face is saved.
    QImage face = mainFace(Look::Face, kButtons);
    {
        SkinPainter skin(face);
        skin.panel({206, 104, 590, 162});
        skin.heading(221, 107, QStringLiteral("Profile"));
        skin.panel({206, 172, 512, 496});
        skin.panel({602, 104, 770, 496}, QStringLiteral("Your mouse"));
        controls(skin, L::button::kProfiles, Look::Face);
        controls(skin, L::button::kRows, Look::Face);
        control(skin, L::button::kMacroShortcut, Look::Face);
        // Row i gets badge i + 1, placed 20 pixels left of the row at its vertical middle;
        // drawMouse numbers the buttons with the same values.
        for (size_t i = 0; i < L::button::kRows.size(); ++i) {
            const Rect& r = L::button::kRows[i].rect;
            skin.badge(QPointF(r.left - 20, (r.top + r.bottom) / 2.0), static_cast<int>(i + 1));
        }
        const Rect& m = L::button::kMouseDrawing;
        drawMouse(skin, SkinPainter::toRectF(m), true);
    }
    Captions captions;
    addCaptions(captions, std::array{L::button::kLabel, L::button::kMacroShortcut, L::kBack});
    addCaptions(captions, L::button::kProfiles);
    return save(face, QStringLiteral("skins/button.bmp"), "BMP") &&
           writeSkin(F::kButton, {{F::kFace, "button.bmp"}}, captions);
}

bool SkinGenerator::advancePage() {
    // The frame always comes from mainFace in the Face look, so the header buttons are identical
    // in both pictures. Only the page's own controls follow look.
    auto draw = [&](Look look) {
        QImage face = mainFace(Look::Face, kPerformance);
        SkinPainter skin(face);
        skin.panel({310, 124, 770, 344});
        skin.panel({310, 352, 770, 444});
        skin.panel({310, 452, 770, 544});
        controls(skin, L::advance::kStages, look);
        control(skin, L::advance::kDpiSlider, look);
        control(skin, L::advance::kAccelerationSlider, look);
        controls(skin, L::advance::kRates, look);
        // The minus and plus marks sit at x 330 and 6 pixels right of the acceleration slider.
        // Each is as tall as the slider's rectangle and centred in it.
        const Rect& a = L::advance::kAccelerationSlider.rect;
        skin.text(QRect(330, a.top, 24, a.height()), QStringLiteral("−"), 16, SkinPainter::kMuted,
                  Qt::AlignCenter, true);
        skin.text(QRect(a.right + 6, a.top, 24, a.height()), QStringLiteral("+"), 16,
                  SkinPainter::kMuted, Qt::AlignCenter, true);
        return face;
    };
    Captions captions;
    addCaptions(captions, L::advance::kLabels);
    addCaptions(captions, L::advance::kRates);
    addCaptions(captions, std::array{L::kBack});
    // Each draw call paints a fresh image. The Down picture holds every page control in its Down
    // look, and the DPI groove fill appears only in the Face picture.
    return save(draw(Look::Face), QStringLiteral("skins/advance.bmp"), "BMP") &&
           save(draw(Look::Down), QStringLiteral("skins/advance_down.bmp"), "BMP") &&
           writeSkin(F::kAdvance, {{F::kFace, "advance.bmp"}, {F::kDown, "advance_down.bmp"}},
                     captions);
}

bool SkinGenerator::colorPage() {
    auto draw = [&](Look look) {
        QImage face = mainFace(Look::Face, kLighting);
        SkinPainter skin(face);
        skin.panel({50, 152, 298, 522});
        skin.panel({310, 152, 690, 500});
        control(skin, L::color::kOn, look);
        control(skin, L::color::kOff, look);
        control(skin, L::color::kMode, look);
        control(skin, L::color::kLevelSlider, look);
        control(skin, L::color::kSpeed, look);
        control(skin, L::color::kSpeedSlider, look);
        // Drop-down mark on the mode button.
        const Rect& m = L::color::kMode.rect;
        // An 8 by 6 box, 4 pixels in from the mode button's right edge and 7 below its top.
        skin.arrow({m.right - 12, m.top + 7, m.right - 4, m.top + 13}, SkinPainter::Dir::Down);
        skin.text(QRect(641, 318, 20, 18), QStringLiteral("%"), 11, SkinPainter::kMuted);
        // Under the colour selector's unpainted rows: field names and arrows.
        const Rect& s = L::color::kSelector.rect;
        QPainter& p = skin.painter();
        p.setPen(QPen(QColor(52, 57, 66), 1));
        p.setBrush(Qt::NoBrush);
        // Frames the selector with its lower 52 pixels left out.
        p.drawRect(QRectF(s.left - 1.5, s.top - 1.5, s.width() + 2, s.height() - 52));
        const char* names[] = {"R", "G", "B"};
        // Field rectangles are relative to the selector, hence the offsets by s.left and s.top.
        // names holds three letters indexed by i, so kFields must have at most three entries.
        for (size_t i = 0; i < L::selector::kFields.size(); ++i) {
            const Rect& f = L::selector::kFields[i];
            skin.field({s.left + f.left, s.top + f.top, s.left + f.right, s.top + f.bottom});
            skin.text(QRect(s.left + 48, s.top + f.top, 20, f.height()),
                      QString::fromLatin1(names[i]), 11, SkinPainter::kAmber,
                      Qt::AlignRight | Qt::AlignVCenter, true);
        }
        const Rect& h = L::selector::kHexField;
        skin.field({s.left + h.left, s.top + h.top, s.left + h.right, s.top + h.bottom});
        skin.text(QRect(s.left + 120, s.top + h.top, 26, h.height()), QStringLiteral("#"), 12,
                  SkinPainter::kAmber, Qt::AlignRight | Qt::AlignVCenter, true);
        // Step arrows alternate: even indices point up and odd ones point down.
        for (size_t i = 0; i < L::selector::kSteps.size(); ++i) {
            const Rect& a = L::selector::kSteps[i];
            skin.arrow({s.left + a.left + 2, s.top + a.top + 1, s.left + a.right - 2,
                        s.top + a.bottom - 1},
                       i % 2 == 0 ? SkinPainter::Dir::Up : SkinPainter::Dir::Down);
        }
        return face;
    };
    Captions captions;
    addCaptions(captions, L::color::kLabels);
    addCaptions(captions, std::array{L::color::kOn, L::color::kOff, L::color::kSpeed, L::kBack});
    return save(draw(Look::Face), QStringLiteral("skins/color.bmp"), "BMP") &&
           save(draw(Look::Down), QStringLiteral("skins/color_down.bmp"), "BMP") &&
           writeSkin(F::kColor, {{F::kFace, "color.bmp"}, {F::kDown, "color_down.bmp"}}, captions);
}

bool SkinGenerator::macroPage() {
    auto draw = [&](Look look) {
        QImage face = mainFace(Look::Face, kMacro);
        SkinPainter skin(face);
        skin.panel({44, 108, 268, 520});
        skin.panel({284, 108, 576, 556});
        skin.panel({588, 108, 700, 330});
        controls(skin, L::macro::kControls, look);
        const Rect& d = L::macro::kDelayBox.rect;
        skin.text(QRect(d.right + 4, d.top, 30, d.height()), QStringLiteral("ms"), 11,
                  SkinPainter::kMuted);
        const Rect& n = L::macro::kNameBox.rect;
        skin.arrow({n.right - 18, n.top + 10, n.right - 8, n.top + 16}, SkinPainter::Dir::Down);
        QPainter& p = skin.painter();
        p.setPen(QPen(QColor(46, 50, 58), 1));
        p.drawLine(60, 410, 252, 410);
        p.drawLine(300, 450, 560, 450);
        p.drawLine(300, 506, 560, 506);
        p.drawLine(600, 198, 688, 198);
        p.drawLine(600, 278, 688, 278);
        return face;
    };
    Captions captions;
    addCaptions(captions, L::macro::kControls);
    addCaptions(captions, std::array{L::kBack});
    return save(draw(Look::Face), QStringLiteral("skins/macro.bmp"), "BMP") &&
           save(draw(Look::Down), QStringLiteral("skins/macro_down.bmp"), "BMP") &&
           writeSkin(F::kMacro, {{F::kFace, "macro.bmp"}, {F::kDown, "macro_down.bmp"}}, captions);
}

// ---- sub-dialogs ----------------------------------------------------------

QImage SkinGenerator::dialogFace(Look look, const QString& title, bool closeButton) {
    // Every dialog picture has the dialog size. It has a dark header band with an amber rule at y
    // 45 and a one-pixel amber border offset half a pixel so it covers the edge pixels. A
    // separator at y 242 sits above confirm, cancel and, optionally, close, all drawn in the given
    // look.
    QImage image = blank(L::dialog::kWidth, L::dialog::kHeight);
    SkinPainter skin(image);
    QPainter& p = skin.painter();
    skin.background(image.rect());
    QLinearGradient head(0, 0, 0, 46);
    head.setColorAt(0, QColor(32, 34, 40));
    head.setColorAt(1, QColor(18, 19, 22));
    p.fillRect(QRect(0, 0, L::dialog::kWidth, 46), head);
    p.setPen(QPen(SkinPainter::kAmber, 2));
    p.drawLine(0, 45, L::dialog::kWidth, 45);
    p.setPen(QPen(QColor(255, 176, 0, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, L::dialog::kWidth - 1, L::dialog::kHeight - 1));
    // An empty title draws no heading.
    if (!title.isEmpty()) {
        skin.heading(22, 14, title, 13);
    }
    p.setPen(QPen(QColor(46, 50, 58), 1));
    p.drawLine(20, 242, L::dialog::kWidth - 20, 242);
    control(skin, L::dialog::kConfirm, look);
    control(skin, L::dialog::kCancel, look);
    if (closeButton) {
        control(skin, L::dialog::kClose, look);
    }
    return image;
}

bool SkinGenerator::singleKeyDialog() {
    auto draw = [&](Look look) {
        // The frame uses the same look as the body, so the Over picture also shows the dialog
        // buttons lit.
        QImage face = dialogFace(look, QStringLiteral("TX90R4"));
        SkinPainter skin(face);
        skin.panel({40, 60, 360, 200});
        // One plate serves the key display, the name field and the number field.
        skin.field({L::singlekey::kNameField.rect.left, L::singlekey::kNameField.rect.top,
                    L::singlekey::kNameField.rect.right, L::singlekey::kNameField.rect.bottom});
        return face;
    };
    Captions captions;
    addCaptions(captions,
                std::array{L::dialog::kConfirm, L::dialog::kCancel, L::singlekey::kDelayValueLabel,
                           L::singlekey::kDelayUnitLabel, L::singlekey::kDelayHint});
    return save(draw(Look::Face), QStringLiteral("skins/singlekey.png")) &&
           save(draw(Look::Over), QStringLiteral("skins/singlekey_over.png")) &&
           writeSkin(F::kSingleKey, {{F::kFace, "singlekey.png"}, {F::kOver, "singlekey_over.png"}},
                     captions);
}

bool SkinGenerator::shiftDialog() {
    // Only a face picture, and no close button.
    QImage face = dialogFace(Look::Face, QStringLiteral("DPI shift"), false);
    {
        SkinPainter skin(face);
        skin.panel({20, 60, 380, 230});
        skin.text(QRect(36, 76, 330, 44),
                  QStringLiteral("While the button is held, the mouse works at this DPI."), 12,
                  SkinPainter::kText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        control(skin, L::shift::kValue, Look::Face);
        const Rect& v = L::shift::kValue.rect;
        skin.arrow({v.right - 15, v.top + 6, v.right - 7, v.top + 11}, SkinPainter::Dir::Down);
        skin.text(QRect(v.right + 8, v.top, 40, v.height()), QStringLiteral("DPI"), 11,
                  SkinPainter::kMuted);
    }
    Captions captions;
    addCaptions(captions, std::array{L::dialog::kConfirm, L::dialog::kCancel});
    return save(face, QStringLiteral("skins/shift.png")) &&
           writeSkin(F::kShift, {{F::kFace, "shift.png"}}, captions);
}

bool SkinGenerator::gunfireDialog() {
    auto draw = [&](Look look) {
        QImage face = dialogFace(look, QStringLiteral("Rapid fire"));
        SkinPainter skin(face);
        skin.panel({20, 60, 380, 230});
        skin.text(QRect(38, 72, 330, 28), QStringLiteral("Shots per second and how many."), 12,
                  SkinPainter::kText);
        control(skin, L::gunfire::kSlider, look);
        control(skin, L::gunfire::kInterval, look);
        control(skin, L::gunfire::kCount, look);
        // The hold toggle: a check box left of its caption.
        const Rect& t = L::gunfire::kContinuous.rect;
        QPainter& p = skin.painter();
        // A 12 by 12 box at (4.5, 3.5) inside the toggle's rectangle; the half-pixel offsets put
        // the one-pixel outline on pixel centres.
        const QRectF box(t.left + 4.5, t.top + 3.5, 12, 12);
        p.setPen(QPen(look == Look::Over ? SkinPainter::kAmber : QColor(110, 116, 128), 1));
        p.setBrush(QColor(0, 0, 0));
        p.drawRoundedRect(box, 2, 2);
        // Only the Over picture shows the box ticked, drawn as two strokes.
        if (look == Look::Over) {
            p.setPen(QPen(SkinPainter::kYellow, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(box.topLeft() + QPointF(2.5, 6), box.topLeft() + QPointF(5, 9));
            p.drawLine(box.topLeft() + QPointF(5, 9), box.topLeft() + QPointF(10, 2.5));
        }
        return face;
    };
    Captions captions;
    addCaptions(captions,
                std::array{L::dialog::kConfirm, L::dialog::kCancel, L::gunfire::kRateTitle,
                           L::gunfire::kMin, L::gunfire::kMax, L::gunfire::kIntervalLabel,
                           L::gunfire::kCountLabel, L::gunfire::kContinuous});
    return save(draw(Look::Face), QStringLiteral("skins/gunfire.png")) &&
           save(draw(Look::Over), QStringLiteral("skins/gunfire_over.png")) &&
           writeSkin(F::kGunfire, {{F::kFace, "gunfire.png"}, {F::kOver, "gunfire_over.png"}},
                     captions);
}

bool SkinGenerator::xshootDialog() {
    auto draw = [&](Look look) {
        QImage face = dialogFace(look, QStringLiteral("Multi-shot"));
        SkinPainter skin(face);
        skin.panel({20, 48, 380, 248});
        skin.text(QRect(48, 52, 120, 14), QStringLiteral("Source"), 11, SkinPainter::kMuted);
        control(skin, L::xshoot::kSource, look);
        control(skin, L::xshoot::kSourceSelector, look);
        const Rect& s = L::xshoot::kSourceSelector.rect;
        skin.arrow({s.left + 8, s.top + 6, s.right - 8, s.bottom - 5}, SkinPainter::Dir::Down);
        control(skin, L::xshoot::kInterval, look);
        control(skin, L::xshoot::kCount, look);
        return face;
    };
    Captions captions;
    addCaptions(captions, std::array{L::dialog::kConfirm, L::dialog::kCancel});
    addCaptions(captions, L::xshoot::kLabels);
    return save(draw(Look::Face), QStringLiteral("skins/xshoot.png")) &&
           save(draw(Look::Over), QStringLiteral("skins/xshoot_over.png")) &&
           writeSkin(F::kXshoot, {{F::kFace, "xshoot.png"}, {F::kOver, "xshoot_over.png"}},
                     captions);
}

bool SkinGenerator::macroSelDialog() {
    auto draw = [&](Look look) {
        // The frame distinguishes only Over; the Down and Disabled pictures use the Face frame.
        QImage face = dialogFace(look == Look::Over ? Look::Over : Look::Face, {});
        {
            SkinPainter skin(face);
            skin.panel({24, 54, 376, 248});
            control(skin, L::macrosel::kNameBox, look);
            const Rect& n = L::macrosel::kNameBox.rect;
            skin.arrow({n.right - 18, n.top + 9, n.right - 8, n.top + 15}, SkinPainter::Dir::Down);
            for (const Control& mode : L::macrosel::kModes) {
                // Mode buttons appear pressed only in the Down picture.
                skin.plate(mode.rect, look == Look::Down);
            }
        }
        // The Disabled picture darkens the finished image with 120-alpha black. This runs after
        // the block, so the SkinPainter on face is gone before a second painter opens on it; a
        // paint device takes one active painter at a time.
        if (look == Look::Disabled) {
            QPainter dim(&face);
            dim.fillRect(face.rect(), QColor(0, 0, 0, 120));
        }
        return face;
    };
    // The mask is an opaque, all-black picture of dialog size, saved first and listed under the
    // mask key.
    QImage mask(L::dialog::kWidth, L::dialog::kHeight, QImage::Format_RGB32);
    mask.fill(Qt::black);
    Captions captions;
    addCaptions(captions,
                std::array{L::dialog::kConfirm, L::dialog::kCancel, L::macrosel::kNameLabel,
                           L::macrosel::kModeLabel, L::macrosel::kTitle, L::macrosel::kHint});
    addCaptions(captions, L::macrosel::kModes);
    return save(mask, QStringLiteral("skins/macrosel_mask.png")) &&
           save(draw(Look::Face), QStringLiteral("skins/macrosel.png")) &&
           save(draw(Look::Down), QStringLiteral("skins/macrosel_down.png")) &&
           save(draw(Look::Over), QStringLiteral("skins/macrosel_over.png")) &&
           save(draw(Look::Disabled), QStringLiteral("skins/macrosel_disabled.png")) &&
           writeSkin(F::kMacroSel,
                     {{F::kMask, "macrosel_mask.png"},
                      {F::kFace, "macrosel.png"},
                      {F::kDown, "macrosel_down.png"},
                      {F::kOver, "macrosel_over.png"},
                      {F::kDisabled, "macrosel_disabled.png"}},
                     captions);
}

// ---- menus ----------------------------------------------------------------

QImage SkinGenerator::menuPicture(int width, int rows, Look look, std::vector<int> subMenuRows) {
    const int h = L::menu::kRowHeight;
    // Height is rows times row height plus one, so the border's bottom line at rows × h + 0.5
    // stays inside the image.
    QImage image = blank(width, rows * h + 1);
    SkinPainter skin(image);
    QPainter& p = skin.painter();
    p.fillRect(image.rect(), QColor(20, 22, 26));
    for (int i = 0; i < rows; ++i) {
        const QRectF row(0, i * h, width, h);
        // Over and Down pictures light every row with a gradient that fades to a quarter of its
        // alpha (Down 150 to 37, Over 80 to 20). Each lit row also gets a 3-pixel yellow bar at
        // the left.
        if (look != Look::Face) {
            QLinearGradient lit(row.topLeft(), row.topRight());
            const int alpha = look == Look::Down ? 150 : 80;
            lit.setColorAt(0, QColor(255, 176, 0, alpha));
            lit.setColorAt(1, QColor(255, 176, 0, alpha / 4));
            p.fillRect(row, lit);
            p.fillRect(QRectF(0, row.top(), 3, h), SkinPainter::kYellow);
        }
        // A faint separator under each row, inset 6 pixels from both sides.
        p.setPen(QPen(QColor(255, 255, 255, 14), 1));
        p.drawLine(QPointF(6, row.bottom() + 0.5), QPointF(width - 6, row.bottom() + 0.5));
    }
    // Each listed row gets a right-pointing arrow between kArrowInset and kArrowRightInset from
    // the right edge, 7 to 17 pixels below the row's top.
    for (int row : subMenuRows) {
        skin.arrow({width - L::menu::kArrowInset, row * h + 7, width - L::menu::kArrowRightInset,
                    row * h + 17},
                   SkinPainter::Dir::Right);
    }
    p.setPen(QPen(QColor(255, 176, 0, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width - 1, rows * h));
    return image;
}

bool SkinGenerator::menus() {
    // Zero-based rows 7 to 11, the eighth to twelfth, of the assignment menu carry submenu arrows.
    const std::vector<int> subRows{7, 8, 9, 10, 11};
    const int w1 = L::menu::kEditWidth, rows1 = L::menu::kSmallRows;
    const int aw = L::menu::kAssignmentWidth, ar = L::menu::kAssignmentRows;
    const int sw = L::menu::kSubMenuWidth, sr = L::menu::kSubMenuRows;
    const QString s = QStringLiteral("skins/");
    // The assignment menu, the submenu and the first menu get three states each; menus 2 to 4 get
    // only a normal picture.
    return save(menuPicture(aw, ar, Look::Face, subRows), s + F::kAssignNormal) &&
           save(menuPicture(aw, ar, Look::Over, subRows), s + F::kAssignOver) &&
           save(menuPicture(aw, ar, Look::Down, subRows), s + F::kAssignDown) &&
           save(menuPicture(sw, sr, Look::Face), s + F::kSubMenuNormal) &&
           save(menuPicture(sw, sr, Look::Over), s + F::kSubMenuOver) &&
           save(menuPicture(sw, sr, Look::Down), s + F::kSubMenuDown) &&
           save(menuPicture(w1, rows1, Look::Face), s + F::kMenu1Normal) &&
           save(menuPicture(w1, rows1, Look::Over), s + F::kMenu1Over) &&
           save(menuPicture(w1, rows1, Look::Down), s + F::kMenu1Down) &&
           save(menuPicture(L::menu::kModeWidth, 4, Look::Face), s + F::kMenu2Normal) &&
           save(menuPicture(L::menu::kValueWidth, 4, Look::Face), s + F::kMenu3Normal) &&
           save(menuPicture(w1, L::menu::kEditRows, Look::Face), s + F::kMenu4Normal);
}

bool SkinGenerator::macroNameMenu() {
    // Opaque black with a dim line every 20 pixels at y 19, 39, …, the last row of each 20-pixel
    // band. One JPG serves as mask and all four states. The empty caption list leaves out the
    // BUTTONPOS section.
    QImage picture(L::menu::kMacroNameWidth, L::menu::kMacroNameHeight, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    {
        QPainter p(&picture);
        p.setPen(QPen(QColor(40, 36, 20), 1));
        for (int y = 19; y < picture.height(); y += 20) {
            p.drawLine(4, y, picture.width() - 5, y);
        }
    }
    const QString jpg = QString::fromLatin1(F::kMacroMenuPicture);
    return save(picture, jpg, "JPG") && writeSkin(F::kMacroMenu,
                                                  {{F::kMask, jpg},
                                                   {F::kFace, jpg},
                                                   {F::kDown, jpg},
                                                   {F::kOver, jpg},
                                                   {F::kDisabled, jpg}},
                                                  {});
}

// ---- fixed images ---------------------------------------------------------

bool SkinGenerator::fixedImages() {
    // Slider thumbs: as high as their tracks (the thumb is a child of the track).
    auto thumb = [](int w, int h) {
        // The thumb is a pentagon pointing down: straight sides to 60% of the height, then in to a
        // tip at the bottom centre, with half-pixel insets keeping the outline inside the image.
        // Example: w 12, h 20 gives side corners at y 12 and a tip at (6, 19.5).
        QImage image = blank(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.moveTo(0.5, 0.5);
        shape.lineTo(w - 0.5, 0.5);
        shape.lineTo(w - 0.5, h * 0.6);
        shape.lineTo(w / 2.0, h - 0.5);
        shape.lineTo(0.5, h * 0.6);
        shape.closeSubpath();
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, QColor(255, 236, 120));
        fill.setColorAt(1, QColor(230, 140, 0));
        p.setBrush(fill);
        p.setPen(QPen(QColor(60, 36, 0), 1));
        p.drawPath(shape);
        return image;
    };
    // A 7 by 5 white triangle with its tip at mid height on the right or left edge.
    auto marker = [](bool pointsRight) {
        QImage image = blank(7, 5);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath t;
        if (pointsRight) {
            t.moveTo(0, 0);
            t.lineTo(7, 2.5);
            t.lineTo(0, 5);
        } else {
            t.moveTo(7, 0);
            t.lineTo(0, 2.5);
            t.lineTo(7, 5);
        }
        t.closeSubpath();
        p.fillPath(t, QColor(255, 255, 255));
        return image;
    };
    // Each of the 192 rows is filled with one colour across all 12 columns.
    QImage strip(12, 192, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
        // Picture row y lies on selector row y + 1 (drawn at top 1).
        const uint32_t bgr = controls::hueAt(y + 1);
        // The value is read as blue-green-red: the low byte becomes red and bits 16 to 23 become
        // blue. Example: 0x0000FF gives pure red.
        const QRgb rgb = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        for (int x = 0; x < strip.width(); ++x) {
            strip.setPixel(x, y, rgb);
        }
    }
    QImage logo = blank(200, 40);
    {
        SkinPainter skin(logo);
        skin.brandMark(2, 4, 28);
    }
    QImage id = blank(64, 64);
    {
        SkinPainter skin(id);
        skin.badge(QPointF(32, 32), 4, 28);
    }
    const QString s = QStringLiteral("skins/");
    return save(thumb(12, L::advance::kDpiSlider.rect.height()), s + F::kArrow1) &&
           save(thumb(14, L::advance::kAccelerationSlider.rect.height()), s + F::kArrow2) &&
           save(thumb(10, L::gunfire::kSlider.rect.height()), s + F::kArrow3) &&
           save(strip, s + F::kHueStrip) && save(marker(true), s + F::kBar1) &&
           save(marker(false), s + F::kBar2) && save(logo, s + F::kLogo) && save(id, s + F::kId);
}

QImage SkinGenerator::iconPicture() {
    // The 256-pixel master icon is a rounded square with a 6-pixel amber edge. The mouse is fitted
    // into 128 by 200, which drawMouse scales by min(0.64, 0.585) = 0.585.
    QImage icon = blank(256, 256);
    {
        SkinPainter skin(icon);
        QPainter& p = skin.painter();
        QLinearGradient fill(0, 0, 0, 256);
        fill.setColorAt(0, QColor(40, 43, 50));
        fill.setColorAt(1, QColor(12, 13, 15));
        p.setBrush(fill);
        p.setPen(QPen(SkinPainter::kAmber, 6));
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
        drawMouse(skin, QRectF(64, 28, 128, 200), false);
    }
    return icon;
}

bool SkinGenerator::appIcon() {
    return save(iconPicture(), QString::fromLatin1(F::kAppIcon));
}

bool SkinGenerator::writeIconTheme(const QString& themeFolder, const QString& name,
                                   QString* error) {
    const QImage icon = iconPicture();
    // Writes one PNG per size to themeFolder/NxN/apps/name.png, for example 48x48/apps, each
    // scaled smoothly from the same 256 picture. The first folder or write that fails stops the
    // loop and reports its path.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(themeFolder).arg(size);
        const QString path = folder + '/' + name + QStringLiteral(".png");
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(path, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

// ---- files ----------------------------------------------------------------

bool SkinGenerator::save(const QImage& image, const QString& relativePath, const char* format) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file at that path intact.
    const QString path = folder_.filePath(relativePath);
    QSaveFile file(path);
    // Full-size faces are opaque and go out as plain bitmaps: they are the
    // pictures the window decodes before its first frame, and a bitmap
    // decodes several times faster than a PNG.
    const bool bitmap = qstrcmp(format, "BMP") == 0;
    // BMP output drops alpha by converting to 24-bit RGB and uses the default quality (-1). Other
    // formats keep the image as is and are saved at quality 95.
    const QImage out = bitmap ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!file.open(QIODevice::WriteOnly) || !out.save(&file, format, bitmap ? -1 : 95) ||
        !file.commit()) {
        // Only the latest failure is kept in error_, and run reports it.
        error_ = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool SkinGenerator::writeSkin(const QString& relativePath, const std::vector<ScreenKey>& screen,
                              const Captions& captions) {
    // Private-profile text: UTF-8, CRLF line ends.
    QByteArray text = "[Screen]\r\n";
    // Each screen entry becomes a key=file line in the order given. Captions follow under
    // BUTTONPOS as number=text lines, and that section is left out when the list is empty.
    for (const ScreenKey& key : screen) {
        text += QByteArray(key.key) + '=' + key.file.toUtf8() + "\r\n";
    }
    if (!captions.empty()) {
        text += "\r\n[BUTTONPOS]\r\n";
        for (const auto& [key, caption] : captions) {
            text += QByteArray::number(key) + '=' + caption.toUtf8() + "\r\n";
        }
    }
    const QString path = folder_.filePath(relativePath);
    QSaveFile file(path);
    // A short write also counts as failure; without commit the target file stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error_ = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace tx::skingen
