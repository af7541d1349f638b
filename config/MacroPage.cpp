/*
 * Builds the macro page from its layout table plus an event list it creates itself, and shows a
 * MacroEditor's state there: the name button, the list, the loop and delay boxes, the delay-mode
 * buttons and two numbers painted straight onto the window. Clicks and messages call into the
 * editor, mostly through edit, which first takes the delay box's value, then runs the operation,
 * redraws list, boxes and numbers, and reports a failed write. Whole-macro commands go through
 * MacroCommands, which redraws through showAll. Recording turns on the window's key hook, whose
 * keys arrive as kHookKey; hiding the page or reloading the macros stops a recording.
 */
#include "config/MacroPage.h"

#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MacroSlots.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/macro/CEditDelay.h"
#include "config/macro/CListBoxEx.h"
#include "config/macro/CMacroNameMenu.h"
#include "xml/LanguageStrings.h"

#include <QCursor>
#include <QPainter>
#include <array>
#include <functional>
#include <utility>

namespace tx::config {

namespace L = controls::layout;
namespace K = controls::layout::macro;
namespace M = controls::msg;
using controls::CBitmapBtn;
using macro::CListBoxEx;
using macro::MacroEditor;

namespace {

// Every control of the table except the event list, which the page makes.
constexpr std::array kTable{
    K::kNameLabel,   K::kNameBox,    K::kNew,        K::kRename,       K::kDelete,     K::kImport,
    K::kExport,      K::kLoop,       K::kLoopBox,    K::kRecordDelays, K::kFixedDelay, K::kDelayBox,
    K::kNoDelay,     K::kCountLabel, K::kDelayLabel, K::kRecord,       K::kStop,       K::kEditMenu,
    K::kInsertMouse, K::kMoveUp,     K::kMoveDown,   K::kDeleteEvent};
// The three delay-mode buttons, in mode order.
constexpr std::array kModes{&K::kRecordDelays, &K::kFixedDelay, &K::kNoDelay};
// Controls that act on the current macro: disabled while there is none.
constexpr std::array kMacroControls{&K::kRename,   &K::kDelete,     &K::kExport,      &K::kLoop,
                                    &K::kRecord,   &K::kEditMenu,   &K::kInsertMouse, &K::kMoveUp,
                                    &K::kMoveDown, &K::kDeleteEvent};
// Controls that stay usable without a macro.
constexpr std::array kFreeControls{&K::kNameBox,      &K::kNew,        &K::kImport,
                                   &K::kRecordDelays, &K::kFixedDelay, &K::kNoDelay};

constexpr int kNumberFontHeight = 15;
// The count and the total delay are each painted in a box of this size; repaintNumbers invalidates
// the area covering both.
constexpr int kNumberWidth = 66;
constexpr int kNumberHeight = 20;
constexpr int kMenuFontHeight = 14;

struct MenuItem {
    const char* key;
    int id;
};
// The item ids are MacroPage's constants, which menuPicked switches on.
constexpr MenuItem kEditItems[] = {{"INSERTNEWACT", MacroPage::kInsertNewAct},
                                   {"COPYACT", MacroPage::kCopyAct},
                                   {"CUTACT", MacroPage::kCutAct},
                                   {"PASTEACT", MacroPage::kPasteAct}};
constexpr MenuItem kInsertItems[] = {
    {"CLICK", MacroPage::kClick},         {"MENU", MacroPage::kMenu},
    {"MIDDLE", MacroPage::kMiddle},       {"MOVELEFT", MacroPage::kMoveLeft},
    {"MOVERIGHT", MacroPage::kMoveRight}, {"MOVEUP", MacroPage::kMoveUp},
    {"MOVEDOWN", MacroPage::kMoveDown}};

// A missing box or text that is not a number reads as 0, which is how QString::toInt fails.
int boxNumber(const controls::CClrEdit* box) {
    return box ? box->text().toInt() : 0;
}

void setBoxNumber(controls::CClrEdit* box, int value) {
    const QString text = QString::number(value);
    // Text is written only when it differs, so an unchanged value leaves the box's text and cursor
    // as the user has them.
    if (box && box->text() != text) {
        box->setText(text);
    }
}

}  // namespace

MacroPage::MacroPage(CQuenzaDlg& window)
    : ConfigPage(window, kMacroPage, controls::files::kMacro),
      commands_(window, editor_, [this] { showAll(); }) {}

MacroPage::~MacroPage() = default;

std::span<const L::Control> MacroPage::table() const {
    return kTable;
}

void MacroPage::buildMore(const controls::SkinFile& skin) {
    const L::Rect& r = K::kEventList.rect;
    // The list is a child of the window like the table's controls; adopt files it under the
    // event-list entry so widgetFor can return it.
    list_ = new CListBoxEx(&window_);
    list_->setGeometry(r.left, r.top, r.width(), r.height());
    list_->SetColours(Qt::black, QColor(200, 200, 0));
    list_->SetTextColours(QColor(200, 200, 200), Qt::white);
    list_->SetHighlightTextColour(Qt::black);  // grey or white on yellow hardly reads
    list_->SetSelectionStyle(true);
    // A selection made in the list goes straight to the editor.
    QObject::connect(list_, &CListBoxEx::selectionChanged, list_,
                     [this](int index) { editor_.select(index); });
    adopt(K::kEventList, list_);
    // Every edit of the loop box by the user, typed or pasted with the mouse.
    controls::CClrEdit* loop = box(K::kLoopBox);
    // textEdited fires for user edits only, not for setText, so the box being rewritten by
    // setBoxNumber does not call loopBoxChanged again.
    QObject::connect(loop, &QLineEdit::textEdited, loop, [this] { loopBoxChanged(); });
    // Names for screen readers: the boxes after the toggles they belong to.
    list_->setAccessibleName(skin.caption(K::kCountLabel.key));
    loop->setAccessibleName(skin.caption(K::kLoop.key));
    box(K::kDelayBox)->setAccessibleName(skin.caption(K::kFixedDelay.key));
    button(K::kNameBox)->setAccessibleName(skin.caption(K::kNameLabel.key));
}

CBitmapBtn* MacroPage::button(const L::Control& control) const {
    return static_cast<CBitmapBtn*>(widgetFor(control));
}

controls::CClrEdit* MacroPage::box(const L::Control& control) const {
    return static_cast<controls::CClrEdit*>(widgetFor(control));
}

QString MacroPage::text(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                  QString::fromLatin1(key));
}

// ---- showing the state ---------------------------------------------------------

QString MacroPage::countText() const {
    return QString::number(editor_.count());
}

QString MacroPage::delayText() const {
    return QString::number(editor_.totalDelay());
}

void MacroPage::showAll() {
    button(K::kNameBox)->SetText(editor_.name(), 0, 1);
    showEvents();
    showBoxes();
    showDelayMode();
    enableControls();
    repaintNumbers();
}

void MacroPage::showEvents() {
    // Items are replaced from the first one that differs: a recording
    // mostly appends.
    const auto& items = editor_.items();
    const int n = editor_.count();
    const auto matches = [&](int i) {
        const auto& item = items[static_cast<size_t>(i)];
        return list_->GetKind(i) == item.kind && list_->GetText(i) == item.text;
    };
    int keep = 0;
    // Example: the list holds A B C and the editor A B D E; keep becomes 2, C is removed and D and
    // E are appended.
    while (keep < std::min(list_->GetCount(), n) && matches(keep)) {
        ++keep;
    }
    // Removed from the end so the remaining indices stay valid.
    while (list_->GetCount() > keep) {
        list_->DeleteItem(list_->GetCount() - 1);
    }
    for (int i = keep; i < n; ++i) {
        const auto& item = items[static_cast<size_t>(i)];
        list_->Add(item.kind, item.text);
    }
    list_->SetCurSel(editor_.selected());
}

void MacroPage::showBoxes() {
    setBoxNumber(box(K::kLoopBox), editor_.loopValue());
    button(K::kLoop)->SetCheck(editor_.loop());
    // The delay box is overwritten only in fixed mode or when the editor holds a non-zero delay,
    // so otherwise the box keeps whatever it shows.
    if (editor_.delayMode() == MacroEditor::kFixedDelay || editor_.delayValue() != 0) {
        setBoxNumber(box(K::kDelayBox), editor_.delayValue());
    }
}

void MacroPage::showLoop() {
    showBoxes();
    enableControls();
}

void MacroPage::showDelayMode() {
    for (size_t m = 0; m < kModes.size(); ++m) {
        // Exactly one mode button is checked: the one whose position in kModes equals delayMode.
        button(*kModes[m])->SetCheck(static_cast<int>(m) == editor_.delayMode());
    }
}

void MacroPage::enableControls() {
    const bool recording = editor_.recording();
    // During a recording even the macro's own controls are off, so nothing changes the macro under
    // the recording.
    const bool macro = editor_.hasMacro() && !recording;
    for (const L::Control* c : kMacroControls) {
        widgetFor(*c)->setEnabled(macro);
    }
    for (const L::Control* c : kFreeControls) {
        widgetFor(*c)->setEnabled(!recording);
    }
    backButton()->setEnabled(!recording);
    // The loop box is usable only with a macro, no recording and looping switched on.
    box(K::kLoopBox)->setEnabled(macro && editor_.loop());
    box(K::kDelayBox)->setEnabled(!recording && editor_.delayMode() == MacroEditor::kFixedDelay);
    button(K::kStop)->setEnabled(recording);
    // The list stays enabled (a disabled one turns pale); it ignores clicks
    // while there is nothing to edit.
    list_->SetIgnoreInput(!macro);
}

void MacroPage::repaintNumbers() {
    // One rectangle covers both numbers, from the count's top to the bottom of the delay line.
    window_.update(K::kCountX, K::kCountY, kNumberWidth, K::kDelayY - K::kCountY + kNumberHeight);
}

void MacroPage::paint(QPainter& painter) {
    painter.setFont(controls::SkinGlobals::interfaceFont(kNumberFontHeight));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.drawText(QRect(K::kCountX, K::kCountY, kNumberWidth, kNumberHeight), flags,
                     countText());
    painter.drawText(QRect(K::kCountX, K::kDelayY, kNumberWidth, kNumberHeight), flags,
                     delayText());
}

template <typename Op>
void MacroPage::edit(Op op) {
    // Taken first so the operation uses the delay typed in the box, whether or not a key-up
    // message delivered it.
    editor_.setDelayValue(boxNumber(box(K::kDelayBox)));
    op();
    showEvents();
    showBoxes();
    repaintNumbers();
    // After the redraw, so the page already shows the files when the window reports a failed
    // write.
    commands_.tellFailedWrite();
}

// ---- the page's life -------------------------------------------------------------

void MacroPage::macrosChanged() {
    // Paths and the save notifier are set again on each change of the macros.
    editor_.setPaths({window_.settingsPath(), window_.macroFolder(), window_.LanguageFilePath()});
    editor_.setSaveNotifier([this](int number) { saved(number); });
    if (editor_.recording()) {
        stopRecording();  // what was recorded is kept before the macro loads again
    }
    editor_.readNames();
    // Stays on the edited macro if it still exists, else takes the first one, else shows none.
    if (editor_.names().contains(editor_.name())) {
        editor_.loadName(editor_.name());  // the user stays on the macro being edited
    } else if (!editor_.names().isEmpty()) {
        editor_.load(0);
    } else {
        editor_.unload();
    }
    showAll();
}

void MacroPage::saved(int number) {
    // A macro no button plays has no slot in the mouse.
    if (common::MacroSlots::played(window_.settings(), editor_.name())) {
        // number is the one the editor passed to the save notifier.
        window_.sendToService(msg::kWriteMacro, number, 0);
    }
}

void MacroPage::show(bool shown) {
    ConfigPage::show(shown);
    if (!shown) {
        // Hiding also ends a recording, and stopRecording turns the key hook off, so the hook is
        // never left on with the page gone.
        closeNameMenu();
        if (editor_.recording()) {
            stopRecording();
        }
        return;
    }
    // The files may have changed while the page was hidden.
    editor_.readNames();
    // The same choice as in macrosChanged: the edited name, else the first macro, else none.
    if (editor_.names().contains(editor_.name())) {
        editor_.loadName(editor_.name());
    } else if (!editor_.names().isEmpty()) {
        editor_.load(0);
    } else {
        editor_.unload();
    }
    showAll();
}

void MacroPage::leave() {
    closeNameMenu();
}

// ---- clicks and messages -----------------------------------------------------------

void MacroPage::bindControls() {
    // Each control is paired with its action, and the loop below binds them all.
    const std::pair<const L::Control*, std::function<void()>> clicks[] = {
        {&K::kNameBox,
         [this] {
             // The hook is turned off before the name menu opens.
             window_.enableHook(false);
             openNameMenu();
         }},
        {&K::kNew, [this] { commands_.newMacro(); }},
        {&K::kRename, [this] { commands_.renameMacro(); }},
        {&K::kDelete, [this] { commands_.deleteMacro(); }},
        {&K::kImport, [this] { commands_.importMacro(); }},
        {&K::kExport, [this] { commands_.exportMacro(); }},
        {&K::kLoop,
         [this] {
             edit([&] { editor_.toggleLoop(); });
             // The loop state decides whether the loop box is enabled, so the controls are updated
             // after the toggle.
             enableControls();
         }},
        {&K::kRecord, [this] { startRecording(false); }},
        {&K::kStop, [this] { stopRecording(); }},
        {&K::kEditMenu,
         [this] {
             QWidget* b = widgetFor(K::kEditMenu);
             // The edit menu opens just below the button, in screen coordinates.
             openEditMenu(b->mapToGlobal(QPoint(0, b->height())));
         }},
        {&K::kInsertMouse, [this] { openInsertMenu(); }},
        {&K::kMoveUp, [this] { edit([&] { editor_.moveUp(); }); }},
        {&K::kMoveDown, [this] { edit([&] { editor_.moveDown(); }); }},
        {&K::kDeleteEvent, [this] { edit([&] { editor_.deleteEvent(); }); }},
    };
    for (const auto& [control, click] : clicks) {
        onClick(*control, click);
    }
    for (size_t m = 0; m < kModes.size(); ++m) {
        // m is captured by value, so each button sets its own mode index.
        onClick(*kModes[m], [this, m] {
            editor_.setDelayMode(static_cast<int>(m));
            showDelayMode();
            enableControls();
        });
    }
    // Key-up messages are taken only from the loop and delay boxes.
    receive(M::kEditKeyUp, L::ids::kLoopBox);
    receive(M::kEditKeyUp, L::ids::kDelayBox);
    for (uint32_t message : {M::kListClicked, M::kListRightUp, M::kListDelayEdit, M::kListMoveEdit,
                             M::kMacroChosen, M::kHookKey}) {
        receive(message);
    }
}

void MacroPage::notify(uint32_t message, int64_t wParam, int64_t lParam) {
    // Depending on the message, wParam holds a list index, a chosen macro's index or a key.
    const int index = static_cast<int>(wParam);
    switch (message) {
        case M::kEditKeyUp:
            // The loop box takes every edit of its text (buildMore).
            if (lParam == L::ids::kDelayBox) {
                editor_.setDelayValue(boxNumber(box(K::kDelayBox)));
            }
            return;
        case M::kListClicked:
            editor_.select(index);
            return;
        case M::kListRightUp:
            // Opens only on the current page, with a macro and no recording. The clicked event is
            // selected first so the menu acts on it.
            if (window_.currentPage() == kMacroPage && !editor_.recording() && editor_.hasMacro()) {
                editor_.select(index);
                openEditMenu(QCursor::pos());
            }
            return;
        case M::kListDelayEdit:
            editDelay(index);
            return;
        case M::kListMoveEdit:
            editMovement(index);
            return;
        case M::kMacroChosen:
            // The menu closes before the macro loads, so no stale list of names stays open.
            closeNameMenu();
            editor_.load(index);
            showAll();
            return;
        case M::kHookKey:
            if (editor_.recording()) {
                edit([&] { editor_.keystroke(index, static_cast<int>(lParam)); });
                // Checked after every recorded key.
                stopWhenFull();
            }
            return;
        default:
            return;
    }
}

void MacroPage::loopBoxChanged() {
    controls::CClrEdit* loop = box(K::kLoopBox);
    // A disabled box (no macro, looping off or recording) changes nothing.
    if (!editor_.hasMacro() || !loop->isEnabled()) {
        return;
    }
    // The box shows what is saved (255 at most, 1 at least while looping).
    editor_.setLoopValue(boxNumber(loop));
    // Written back from the editor, so a number outside the range is replaced by what was saved,
    // for instance 255 for a larger number as the comment above states.
    setBoxNumber(loop, editor_.loopValue());
    commands_.tellFailedWrite();
}

// ---- menus ---------------------------------------------------------------------------

void MacroPage::openNameMenu() {
    // A second click on the name box while the menu is open closes it.
    if (nameMenu_) {
        closeNameMenu();
        return;
    }
    editor_.readNames();
    if (editor_.names().isEmpty()) {
        return;
    }
    QWidget* nameBox = widgetFor(K::kNameBox);
    // nameMenu_ owns the menu; closeNameMenu hides and destroys it.
    nameMenu_ = std::make_unique<macro::CMacroNameMenu>(&window_, editor_.names());
    const QPoint below = nameBox->mapToGlobal(QPoint(0, nameBox->height()));
    nameMenu_->SetPosition(below.x(), below.y());
    nameMenu_->Create();
}

void MacroPage::closeNameMenu() {
    if (nameMenu_) {
        nameMenu_->hide();
        nameMenu_.reset();
    }
}

namespace {

// The menu's face is as tall as its picture: the four-item edit menu has a
// picture of four rows, the seven-item insert menu one of seven.
template <size_t N>
std::unique_ptr<controls::CBmpMenu> imageMenu(const MenuItem (&items)[N],
                                              const std::function<QString(const char*)>& text) {
    const QString folder = controls::SkinGlobals::SkinFolder();
    const QString face = folder + QString::fromLatin1(N <= 4 ? controls::files::kMenu4Normal
                                                             : controls::files::kMenu1Normal);
    auto menu = std::make_unique<controls::CBmpMenu>();
    // Over and down images are shared by both menus, and the normal face also serves as the fourth
    // image.
    menu->SetMenuImages(face, folder + QString::fromLatin1(controls::files::kMenu1Over),
                        folder + QString::fromLatin1(controls::files::kMenu1Down), face);
    menu->SetItemFontSize(kMenuFontHeight);
    for (const MenuItem& item : items) {
        menu->AppendItem(text(item.key), item.id);
    }
    return menu;
}

}  // namespace

void MacroPage::openEditMenu(QPoint at) {
    auto menu = imageMenu(kEditItems, [this](const char* key) { return text(key); });
    menu->SetMenuPosition(at.x(), at.y());
    menu->Create(&window_);
    // The window keeps the open menu and hands its pick back to menuPicked, with the item id in
    // lParam's high word.
    window_.setOpenMenu(std::move(menu), [this](int64_t lParam) { menuPicked(lParam); });
}

void MacroPage::openInsertMenu() {
    auto menu = imageMenu(kInsertItems, [this](const char* key) { return text(key); });
    QWidget* b = widgetFor(K::kInsertMouse);
    const QPoint below = b->mapToGlobal(QPoint(0, b->height()));
    menu->SetMenuPosition(below.x(), below.y());
    menu->Create(&window_);
    window_.setOpenMenu(std::move(menu), [this](int64_t lParam) { menuPicked(lParam); });
}

void MacroPage::menuPicked(int64_t lParam) {
    // An inserted movement is 10 along one axis; left and up use -10.
    constexpr int8_t kStep = 10;
    switch (M::highWord(lParam)) {
        case kInsertNewAct:
            startRecording(true);
            return;
        case kCopyAct:
            // Copy changes no event, so it skips edit's redraw.
            editor_.copy();
            return;
        case kCutAct:
            return edit([&] { editor_.cut(); });
        case kPasteAct:
            return edit([&] { editor_.paste(); });
        case kClick:
            return edit([&] { editor_.insertButton(1); });
        case kMenu:
            return edit([&] { editor_.insertButton(2); });
        case kMiddle:
            return edit([&] { editor_.insertButton(4); });
        case kMoveLeft:
            return edit([&] { editor_.insertMovement(-kStep, 0); });
        case kMoveRight:
            return edit([&] { editor_.insertMovement(kStep, 0); });
        case kMoveUp:
            return edit([&] { editor_.insertMovement(0, -kStep); });
        case kMoveDown:
            return edit([&] { editor_.insertMovement(0, kStep); });
        default:
            return;
    }
}

// ---- recording -------------------------------------------------------------------------

void MacroPage::startRecording(bool insert) {
    if (!editor_.hasMacro()) {
        return;
    }
    closeNameMenu();
    // Runs through edit so the list and numbers redraw as the recording starts.
    edit([&] { insert ? editor_.startInsertRecording() : editor_.startRecording(); });
    enableControls();
    // Keys go to the window (the hook takes them), not to a box.
    window_.setFocus();
    window_.enableHook(true);
}

// A full macro takes no more keys: the recording stops and says why
// instead of ignoring every further key.
void MacroPage::stopWhenFull() {
    // Below kRecordLimit recording continues. At the limit the recording stops before the message
    // box opens, so the hook is already off while the box is shown.
    if (editor_.count() < MacroEditor::kRecordLimit) {
        return;
    }
    stopRecording();
    controls::Modal::messageBox(
        &window_,
        controls::SkinGlobals::text("DIALOGS", "MACROFULL").arg(MacroEditor::kRecordLimit),
        window_.windowTitle());
}

void MacroPage::stopRecording() {
    // The hook goes off first, so no key arrives while the editor stops.
    window_.enableHook(false);
    edit([&] { editor_.stopRecording(); });
    enableControls();
}

// ---- editing one event ------------------------------------------------------------------

std::optional<int> MacroPage::askNumber(int index, int value, int maximum, const QString& caption) {
    // The name and the event are saved to compare with the state after the modal dialog.
    const QString macro = editor_.name();
    const common::MacroEvent event = editor_.block().events[index];
    macro::CEditDelay dialog(&window_);
    dialog.SetValue(value);
    dialog.SetMaximum(maximum);
    dialog.SetCaption(caption);
    if (controls::Modal::exec(dialog) != 1) {
        return std::nullopt;
    }
    // The macro may have been read again while the dialog was open.
    const common::MacroEvent now = editor_.block().events[index];
    // If the name, the count or the event's kind, a or b changed, the answer is dropped because
    // the event it was asked for is gone.
    if (editor_.name() != macro || index >= editor_.count() || now.kind != event.kind ||
        now.a != event.a || now.b != event.b) {
        return std::nullopt;
    }
    return dialog.Value();
}

void MacroPage::editDelay(int index) {
    // Only delay events open the dialog; any other index is ignored.
    if (index < 0 || index >= editor_.count() ||
        editor_.block().events[index].baseKind() != common::MacroEvent::kDelay) {
        return;
    }
    const auto value = askNumber(index, editor_.block().events[index].delayMilliseconds(),
                                 macro::CEditDelay::kDefaultMaximum, {});
    if (value) {
        edit([&] { editor_.setDelay(index, *value); });
    }
}

void MacroPage::editMovement(int index) {
    // Only move events open the dialog, which shows the current step and caps it at kMaxStep.
    if (index < 0 || index >= editor_.count() ||
        editor_.block().events[index].kind != common::MacroEvent::kMove) {
        return;
    }
    const auto step = askNumber(index, MacroEditor::movementStep(editor_.block().events[index]),
                                MacroEditor::kMaxStep, QString::fromUtf8(kMovementCaption));
    if (step) {
        edit([&] { editor_.setMovementStep(index, *step); });
    }
}

}  // namespace tx::config
