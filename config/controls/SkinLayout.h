#pragma once

// Every control rectangle of every skinned window, written once. The windows
// place their controls from these tables and the asset generator draws the
// plates under the same rectangles and writes the captions ("BUTTONPOS") of
// each skin file from them, so a picture can never drift from its control.

#include <array>
#include <span>

namespace tx::controls::layout {

// Client pixels: left, top, right, bottom (right and bottom exclusive).
struct Rect {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool operator==(const Rect&) const = default;
};

enum class Kind {
    Button,        // image button (face cut-outs, caption colour follows state)
    Toggle,        // image button in toggle mode
    Label,         // transparent static, vertically centred
    CentredLabel,  // transparent static, centred both ways
    Slider,        // image slider track
    Edit,          // colour edit field
    Selector,      // colour selector
    List,          // owner-drawn list
    Display,       // key display
    Close,         // close button (hover look from the "Over" picture)
    Minimise,      // minimise button (hover look from the "Over" picture)
};

// key: the "BUTTONPOS" key of the caption, 0 for none. caption: the English
// caption the generator writes under that key, or a fixed text. id: the
// control id its notifications carry (sliders, edit fields, the colour
// selector), 0 for none.
struct Control {
    Kind kind;
    Rect rect;
    int key;
    const char* caption;
    int id = 0;
};

// Control ids of the main window's pages.
namespace ids {
inline constexpr int kDpiSlider = 10001;
inline constexpr int kSpeedSlider = 10008;
inline constexpr int kLevelSlider = 10009;
inline constexpr int kAccelerationSlider = 10010;
inline constexpr int kColourSelector = 10011;
// The macro page's two number boxes, told apart in their key-release
// notifications.
inline constexpr int kLoopBox = 20487;
inline constexpr int kDelayBox = 20488;
}  // namespace ids

// The sub-dialogs' shared frame.
namespace dialog {
inline constexpr int kWidth = 400;
inline constexpr int kHeight = 290;
inline constexpr Control kConfirm{Kind::Button, {166, 253, 269, 273}, 1, "OK"};
inline constexpr Control kCancel{Kind::Button, {271, 253, 374, 273}, 2, "Cancel"};
inline constexpr Control kClose{Kind::Close, {363, 11, 387, 35}, 0, nullptr};
}  // namespace dialog

// Main window: frame controls of "skin_main.ini".
namespace main {
inline constexpr int kWidth = 900;
inline constexpr int kHeight = 640;
inline constexpr Control kImport{Kind::Button, {333, 9, 404, 34}, 72, "Import"};
inline constexpr Control kReset{Kind::Button, {418, 9, 489, 34}, 17, "Reset"};
inline constexpr Control kExport{Kind::Button, {499, 9, 570, 34}, 74, "Export"};
inline constexpr Control kMinimise{Kind::Minimise, {814, 25, 838, 51}, 0, nullptr};
inline constexpr Control kClose{Kind::Close, {850, 25, 874, 51}, 0, nullptr};
inline constexpr Control kStartWebLink{Kind::Button, {405, 598, 525, 619}, 75, "Support"};
inline constexpr Control kPageWebLink{Kind::Button, {405, 598, 525, 619}, 0, nullptr};
// The start page's check item: start the suite when the user logs in.
inline constexpr Control kStartAtLogin{Kind::Toggle, {180, 598, 340, 619}, 76, "Start at login"};
// The state of the link to the mouse, in words, right of the web link.
inline constexpr Control kLinkFooter{Kind::CentredLabel, {580, 598, 860, 619}, 0, nullptr};
// Above it while the service's backup of the user's files is news: a line
// and the button that puts the backup back (drawn by the window itself).
inline constexpr Control kBackupNotice{Kind::CentredLabel, {520, 561, 790, 581}, 0, nullptr};
inline constexpr Control kRestoreBackup{Kind::Button, {796, 561, 860, 581}, 0, "Restore"};
// While the service serves no mouse: the start page's word on what to do,
// under the mouse's picture, and in the footer's upper row (where a backup
// notice would be; the two never show together) the button that starts the
// virtual mouse.
inline constexpr Control kNoMouseHint{Kind::CentredLabel, {150, 510, 750, 530}, 0, nullptr};
inline constexpr Control kVirtualMouseLine{Kind::CentredLabel, {390, 561, 690, 581}, 0, nullptr};
inline constexpr Control kStartVirtualMouse{
    Kind::Button, {696, 561, 860, 581}, 0, "Try the virtual mouse"};
inline constexpr Control kSelectButtons{Kind::Button, {98, 260, 199, 291}, 10, "Buttons"};
inline constexpr Control kSelectLighting{Kind::Button, {721, 260, 822, 291}, 12, "Lighting"};
inline constexpr Control kSelectPerformance{Kind::Button, {98, 378, 199, 409}, 13, "Performance"};
inline constexpr Control kSelectMacro{Kind::Button, {721, 378, 822, 409}, 14, "Macros"};
inline constexpr Control kTitleButtons{Kind::CentredLabel, {70, 326, 169, 355}, 0, nullptr};
inline constexpr Control kTitleLighting{Kind::CentredLabel, {724, 322, 851, 353}, 0, nullptr};
inline constexpr Control kTitlePerformance{Kind::CentredLabel, {67, 308, 195, 339}, 0, nullptr};
inline constexpr Control kTitleMacro{Kind::CentredLabel, {729, 375, 856, 406}, 0, nullptr};
inline constexpr std::array kControls{
    kImport,       kReset,         kExport,         kMinimise,          kClose,
    kStartWebLink, kSelectButtons, kSelectLighting, kSelectPerformance, kSelectMacro};
// The page titles show on the page faces, each at its own place.
inline constexpr std::array kTitles{kTitleButtons, kTitleMacro, kTitleLighting, kTitlePerformance};
}  // namespace main

// Back button shared by every page.
inline constexpr Control kBack{Kind::Button, {780, 511, 858, 536}, 71, "Back"};

// Button assignment page, "skin_button.ini".
namespace button {
inline constexpr Control kLabel{Kind::Label, {232, 183, 344, 204}, 1, "Assignments"};
inline constexpr std::array kProfiles{
    Control{Kind::Button, {221, 128, 290, 151}, 4, "1"},
    Control{Kind::Button, {292, 128, 361, 151}, 5, "2"},
    Control{Kind::Button, {363, 128, 432, 151}, 6, "3"},
    Control{Kind::Button, {434, 128, 503, 151}, 7, "4"},
    Control{Kind::Button, {505, 128, 574, 151}, 8, "5"},
};
inline constexpr std::array kRows{
    Control{Kind::Button, {292, 219, 477, 242}, 0, nullptr},
    Control{Kind::Button, {292, 249, 477, 272}, 0, nullptr},
    Control{Kind::Button, {292, 278, 477, 301}, 0, nullptr},
    Control{Kind::Button, {292, 308, 477, 331}, 0, nullptr},
    Control{Kind::Button, {292, 337, 477, 360}, 0, nullptr},
    Control{Kind::Button, {292, 367, 477, 390}, 0, nullptr},
    Control{Kind::Button, {292, 396, 477, 419}, 0, nullptr},
    Control{Kind::Button, {292, 426, 477, 449}, 0, nullptr},
    Control{Kind::Button, {292, 455, 477, 478}, 0, nullptr},
};
inline constexpr Control kMacroShortcut{Kind::Button, {318, 510, 424, 535}, 18, "Macros"};
// Where the face shows the mouse with its nine numbered buttons.
inline constexpr Rect kMouseDrawing{622, 150, 754, 480};
}  // namespace button

// Performance page, "skin_advance.ini".
namespace advance {
inline constexpr std::array kLabels{
    Control{Kind::Label, {333, 137, 550, 161}, 72, "DPI stages"},
    Control{Kind::Label, {333, 256, 449, 278}, 73, "DPI level"},
    Control{Kind::Label, {333, 361, 449, 384}, 1, "Acceleration"},
    Control{Kind::Label, {333, 461, 449, 485}, 74, "Report rate"},
};
inline constexpr std::array kScaleLabels{
    Control{Kind::Label, {330, 313, 359, 330}, 0, "250"},
    Control{Kind::Label, {440, 313, 502, 330}, 0, "1000"},
    Control{Kind::Label, {609, 313, 654, 330}, 0, "2500"},
    Control{Kind::Label, {720, 313, 755, 330}, 0, "4000"},
};
inline constexpr std::array kStages{
    Control{Kind::Button, {325, 167, 393, 227}, 0, nullptr},
    Control{Kind::Button, {395, 167, 463, 227}, 0, nullptr},
    Control{Kind::Button, {465, 167, 537, 227}, 0, nullptr},
    Control{Kind::Button, {539, 167, 610, 227}, 0, nullptr},
    Control{Kind::Button, {612, 167, 683, 227}, 0, nullptr},
    Control{Kind::Button, {685, 167, 753, 227}, 0, nullptr},
};
inline constexpr Control kDpiSlider{
    Kind::Slider, {327, 293, 752, 308}, 0, nullptr, ids::kDpiSlider};
inline constexpr std::array kRates{
    Control{Kind::Button, {325, 490, 431, 530}, 16, "125 Hz"},
    Control{Kind::Button, {435, 490, 539, 530}, 17, "250 Hz"},
    Control{Kind::Button, {543, 490, 647, 530}, 18, "500 Hz"},
    Control{Kind::Button, {651, 490, 752, 530}, 19, "1000 Hz"},
};
inline constexpr Control kAccelerationSlider{
    Kind::Slider, {358, 412, 730, 430}, 0, nullptr, ids::kAccelerationSlider};
}  // namespace advance

// Lighting page, "skin_color.ini".
namespace color {
inline constexpr std::array kLabels{
    Control{Kind::CentredLabel, {81, 215, 259, 245}, 1, "Colour"},
    Control{Kind::Label, {324, 172, 467, 202}, 2, "Effect"},
    Control{Kind::Label, {324, 278, 470, 308}, 3, "Brightness"},
    Control{Kind::Label, {324, 374, 470, 404}, 4, "Speed"},
};
inline constexpr Control kPercent{Kind::CentredLabel, {611, 321, 640, 333}, 0, nullptr};
inline constexpr Control kOn{Kind::Button, {67, 171, 166, 200}, 43, "On"};
inline constexpr Control kOff{Kind::Button, {172, 171, 271, 200}, 6, "Off"};
inline constexpr Control kMode{Kind::Button, {333, 211, 452, 231}, 0, nullptr};
inline constexpr Control kSelector{
    Kind::Selector, {64, 254, 284, 507}, 0, nullptr, ids::kColourSelector};
inline constexpr Control kLevelSlider{
    Kind::Slider, {320, 320, 607, 335}, 0, nullptr, ids::kLevelSlider};
inline constexpr Control kSpeed{Kind::Toggle, {329, 414, 397, 437}, 7, "Pulse"};
inline constexpr Control kSpeedSlider{
    Kind::Slider, {378, 468, 626, 486}, 0, nullptr, ids::kSpeedSlider};
}  // namespace color

// The colour selector's own layout (its client coordinates); the lower part
// is left unpainted so the page face supplies the field labels and arrows.
namespace selector {
inline constexpr int kUnpaintedRows = 55;
inline constexpr std::array kFields{Rect{73, 200, 106, 216}, Rect{73, 218, 106, 233},
                                    Rect{73, 234, 106, 251}};
inline constexpr Rect kHexField{150, 217, 210, 234};
inline constexpr std::array kSteps{Rect{107, 200, 118, 207}, Rect{107, 209, 118, 216},
                                   Rect{107, 218, 118, 225}, Rect{107, 227, 118, 233},
                                   Rect{107, 234, 118, 241}, Rect{107, 243, 118, 251}};
inline constexpr Rect kSwatch{1, 200, 40, 245};
}  // namespace selector

// Macro page, "skin_macro.ini".
namespace macro {
inline constexpr Control kNameLabel{Kind::Label, {60, 126, 252, 146}, 1, "Current macro"};
inline constexpr Control kNameBox{Kind::Button, {60, 150, 252, 176}, 0, nullptr};
inline constexpr Control kNew{Kind::Button, {60, 196, 252, 220}, 12, "New macro"};
inline constexpr Control kRename{Kind::Button, {60, 228, 252, 252}, 13, "Rename"};
inline constexpr Control kDelete{Kind::Button, {60, 260, 252, 284}, 14, "Delete"};
inline constexpr Control kImport{Kind::Button, {60, 292, 252, 316}, 15, "Import"};
inline constexpr Control kExport{Kind::Button, {60, 324, 252, 348}, 16, "Export"};
inline constexpr Control kLoop{Kind::Toggle, {60, 372, 150, 396}, 9, "Loop"};
inline constexpr Control kLoopBox{Kind::Edit, {160, 374, 252, 394}, 0, nullptr, ids::kLoopBox};
inline constexpr Control kRecordDelays{Kind::Toggle, {60, 420, 252, 442}, 17, "Record delays"};
inline constexpr Control kFixedDelay{Kind::Toggle, {60, 450, 150, 472}, 18, "Fixed"};
inline constexpr Control kDelayBox{Kind::Edit, {160, 451, 220, 471}, 0, nullptr, ids::kDelayBox};
inline constexpr Control kNoDelay{Kind::Toggle, {60, 480, 252, 502}, 19, "No delays"};
inline constexpr Control kEventList{Kind::List, {300, 128, 560, 440}, 0, nullptr};
inline constexpr Control kCountLabel{Kind::Label, {372, 455, 560, 475}, 20, "events"};
inline constexpr Control kDelayLabel{Kind::Label, {372, 479, 560, 499}, 21, "ms in total"};
inline constexpr Control kRecord{Kind::Button, {300, 516, 424, 542}, 2, "Record"};
inline constexpr Control kStop{Kind::Button, {436, 516, 560, 542}, 3, "Stop"};
inline constexpr Control kEditMenu{Kind::Button, {600, 128, 688, 152}, 4, "Edit"};
inline constexpr Control kInsertMouse{Kind::Button, {600, 160, 688, 184}, 5, "Mouse"};
inline constexpr Control kMoveUp{Kind::Button, {600, 208, 688, 232}, 6, "Up"};
inline constexpr Control kMoveDown{Kind::Button, {600, 240, 688, 264}, 7, "Down"};
inline constexpr Control kDeleteEvent{Kind::Button, {600, 288, 688, 312}, 8, "Remove"};
// Where the page paints the event count and the total delay.
inline constexpr int kCountX = 305, kCountY = 459, kDelayY = 483;
inline constexpr std::array kControls{
    kNameLabel, kNameBox,     kNew,        kRename,       kDelete,     kImport,
    kExport,    kLoop,        kLoopBox,    kRecordDelays, kFixedDelay, kDelayBox,
    kNoDelay,   kEventList,   kCountLabel, kDelayLabel,   kRecord,     kStop,
    kEditMenu,  kInsertMouse, kMoveUp,     kMoveDown,     kDeleteEvent};
}  // namespace macro

// Key capture, delay edit and rename dialogs share "skin_singlekey.ini".
namespace singlekey {
inline constexpr Control kKeyDisplay{Kind::Display, {72, 128, 150, 143}, 0, nullptr};
inline constexpr Control kNameField{Kind::Edit, {69, 126, 177, 145}, 0, nullptr};
// One line saying what to do, above the key or the name.
inline constexpr Control kGuide{Kind::Label, {69, 100, 350, 120}, 0, nullptr};
// Delay edit dialog.
inline constexpr Control kDelayCaption{Kind::CentredLabel, {40, 70, 360, 94}, 0, nullptr};
inline constexpr Control kDelayValueLabel{Kind::Label, {69, 102, 177, 122}, 8, "Value"};
inline constexpr Control kDelayField{Kind::Edit, {69, 126, 177, 145}, 0, nullptr};
inline constexpr Control kDelayUnitLabel{Kind::Label, {184, 126, 300, 145}, 9, "ms / steps"};
inline constexpr Control kDelayHint{
    Kind::Label, {69, 160, 340, 180}, 10, "Values above the limit are cut to it"};
}  // namespace singlekey

// DPI shift dialog, "skin_shift.ini".
namespace shift {
inline constexpr Control kValue{Kind::Button, {35, 132, 145, 149}, 0, nullptr};
}

// Rapid-fire dialog, "skin_gunfire.ini".
namespace gunfire {
inline constexpr Control kRateTitle{Kind::Label, {38, 107, 128, 129}, 3, "Rate"};
inline constexpr Control kRate{Kind::Label, {130, 107, 180, 129}, 3, "Rate"};
inline constexpr Control kMin{Kind::CentredLabel, {41, 156, 65, 169}, 4, "10"};
inline constexpr Control kMax{Kind::CentredLabel, {335, 156, 364, 169}, 5, "200"};
inline constexpr Control kIntervalLabel{Kind::CentredLabel, {317, 187, 373, 206}, 6, "ms"};
inline constexpr Control kCountLabel{Kind::CentredLabel, {165, 187, 257, 206}, 7, "shots, gap"};
inline constexpr Control kSlider{Kind::Slider, {39, 142, 369, 154}, 0, nullptr};
inline constexpr Control kInterval{Kind::Edit, {262, 188, 307, 205}, 0, nullptr};
inline constexpr Control kCount{Kind::Edit, {115, 188, 160, 205}, 0, nullptr};
inline constexpr Control kContinuous{Kind::Toggle, {34, 186, 111, 205}, 8, "Hold"};
inline constexpr int kContinuousTextOffset = 22;
}  // namespace gunfire

// Multi-shot dialog, "skin_Xshoot.ini".
namespace xshoot {
inline constexpr Control kInterval{Kind::Edit, {49, 119, 131, 135}, 0, nullptr};
inline constexpr Control kCount{Kind::Edit, {49, 169, 131, 185}, 0, nullptr};
inline constexpr Control kSource{Kind::Edit, {48, 69, 115, 85}, 0, nullptr};
inline constexpr Control kSourceSelector{Kind::Button, {116, 69, 142, 85}, 0, nullptr};
inline constexpr std::array kLabels{
    Control{Kind::Label, {47, 100, 132, 116}, 7, "Interval"},
    Control{Kind::Label, {47, 150, 132, 166}, 8, "Shots"},
    Control{Kind::Label, {30, 199, 323, 216}, 9, "One press fires the shots in a row."},
    Control{Kind::Label, {30, 225, 323, 242}, 10, "Source: a mouse button or a key."},
};
}  // namespace xshoot

// Macro selection dialog, "skin_macrosel.ini".
namespace macrosel {
inline constexpr Control kTitle{Kind::Label, {24, 11, 300, 35}, 8, "Assign a macro"};
inline constexpr Control kNameLabel{Kind::Label, {40, 66, 130, 90}, 3, "Macro"};
inline constexpr Control kNameBox{Kind::Button, {140, 66, 360, 90}, 0, nullptr};
inline constexpr Control kModeLabel{Kind::Label, {40, 104, 360, 124}, 4, "Play"};
inline constexpr std::array kModes{
    Control{Kind::Button, {40, 130, 360, 154}, 5, "Once per press"},
    Control{Kind::Button, {40, 160, 360, 184}, 6, "Repeat until pressed again"},
    Control{Kind::Button, {40, 190, 360, 214}, 7, "Repeat while held"},
};
inline constexpr Control kHint{
    Kind::Label, {40, 222, 360, 244}, 9, "Up to seven macros live in the mouse."};
}  // namespace macrosel

// Image menus: every picture is tall and wide enough for all of its rows.
namespace menu {
inline constexpr int kRowHeight = 24;
inline constexpr int kCompactRowHeight = 19;
inline constexpr int kAssignmentWidth = 157;
inline constexpr int kAssignmentRows = 13;
inline constexpr int kSubMenuWidth = 150;
inline constexpr int kSubMenuRows = 11;
// The arrow of a row that opens a sub-menu: its left edge lies this many
// pixels from the menu's right edge, its right edge 4 pixels from it, so
// centred entries up to about 130 pixels wide stay clear of it.
inline constexpr int kArrowInset = 11;
inline constexpr int kArrowRightInset = 4;
inline constexpr int kModeWidth = 121;       // lighting mode menu (2menu)
inline constexpr int kValueWidth = 112;      // DPI shift and multi-shot menus (3menu)
inline constexpr int kEditWidth = 130;       // macro page menus and 1menu
inline constexpr int kSmallRows = 7;         // 1menu: the insert menu and the sub-dialogs' menus
inline constexpr int kEditRows = 4;          // 4menu: the macro page's edit menu
inline constexpr int kMacroNameWidth = 192;  // macro name menu, 20 rows of 20 pixels
inline constexpr int kMacroNameHeight = 400;
}  // namespace menu

}  // namespace tx::controls::layout
