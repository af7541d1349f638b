// Profiles offscreen: the profile buttons, export and import of profile
// files and the reset of all profiles, driven by clicks on the real
// controls, with the file dialogs and the message box answered through the
// modal seam, and what reaches Mouse.ini and a stand-in service window.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowEndpoint.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstring>
#include <optional>

using namespace tx;
using common::MouseSettings;
using config::CQuenzaDlg;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens for writing and every byte is written. An empty array therefore
// succeeds as soon as the file opens.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keys missing from the file keep the values set by setDefaults. The result of load is not
// checked.
std::unique_ptr<MouseSettings> loaded(const QString& path) {
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path);
    return s;
}

// Each message box is recorded in boxes as "caption|text" and answered with boxAnswer (1 for OK, 2
// for Cancel, as the tests use them). Each file request is recorded in requests and answered with
// chosenFile; an empty chosenFile acts as a cancelled dialog.
class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.boxAnswer = [this](QWidget*, const QString& text, const QString& caption) {
            boxes.push_back(caption + QLatin1Char('|') + text);
            return boxAnswer;
        };
        window.files = [this](QWidget*, const controls::Modal::FileRequest& request) {
            requests.push_back(request);
            return chosenFile;
        };
        window.open();
        ASSERT_TRUE(window.exposed);
        window->goToPage(config::kButtonPage);
        ASSERT_TRUE(endpoint.listen());
    }

    MouseSettings& settings() { return window->settings(); }
    QString settingsPath() const { return window->settingsPath(); }
    // Asserting visibility and enablement first turns a hidden or disabled control into a failure,
    // instead of a click that silently does nothing.
    void click(QWidget* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // The cast assumes the page's row is a CBitmapBtn; GetText is its caption.
    QString rowCaption(int row) {
        return static_cast<controls::CBitmapBtn*>(window->buttonPage()->row(row))->GetText();
    }
    // Values in every part of the record, so a lost one shows.
    void makeDistinct(MouseSettings& s) {
        s.pollingRate = 5;
        s.doubleClickSpeed = 31;
        s.wheelScrollLines = 4;
        s.ledColor = 0x123456;
        s.ledMode = 2;
        s.dpi = 4;
        // Stage index 3 gets four non-default fields, so a lost or partly read stage shows up.
        s.dpiStages[3] = {1, 9, 6, 11};
        s.ledModes[0] = {0, 3, 7};
        for (int p = 0; p < MouseSettings::kProfiles; ++p) {
            s.groups[p].dpi = p;
            s.groups[p].buttons[4].code = uint8_t(common::kCodeMiddle);
            s.groups[p].buttons[5].paramA = uint8_t(10 + p);
        }
        s.groups[3].buttons[2].code = common::kCodeButton4;
        s.profile = 3;
    }
    // The expected text comes from the language file, so the test follows whatever that file
    // holds.
    QString warn1() const {
        return xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                      QStringLiteral("WARN1"));
    }

    test::TestFolders folders;
    test::WindowFixture window;
    test::MessageRecorder service;
    platform::WindowEndpoint endpoint{QString::fromLatin1(msg::kServiceTitle), &service};
    std::vector<QString> boxes;
    int boxAnswer = 1;
    std::vector<controls::Modal::FileRequest> requests;
    QString chosenFile;
};

TEST_F(ProfilesTest, AProfileButtonSelectsShowsSavesAndSends) {
    // The change is made in memory only; the test then expects it in the file after the click,
    // which proves the click saves.
    settings().groups[2].buttons[1].code = common::kCodeButton4;
    ASSERT_EQ(settings().profile, 0);
    click(window->buttonPage()->profileButton(2));

    EXPECT_EQ(settings().profile, 2);
    EXPECT_EQ(loaded(settingsPath())->profile, 2);
    EXPECT_EQ(loaded(settingsPath())->groups[2].buttons[1].code, common::kCodeButton4);
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        EXPECT_EQ(
            static_cast<controls::CBitmapBtn*>(window->buttonPage()->profileButton(p))->GetCheck(),
            p == 2);
    }
    // Row 1 now shows profile 2's second button as Button 4, which proves the page redrew for the
    // new profile.
    EXPECT_EQ(rowCaption(1),
              xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                     QStringLiteral("BUTTON4")));
    // Exactly one write-profile message is sent, with both parameters 0.
    ASSERT_EQ(service.of(msg::kWriteProfile).size(), 1u);
    EXPECT_EQ(service.of(msg::kWriteProfile)[0].wParam, 0);
    EXPECT_EQ(service.of(msg::kWriteProfile)[0].lParam, 0);

    // The current profile's button: nothing is written or sent.
    const QByteArray before = bytesOf(settingsPath());
    click(window->buttonPage()->profileButton(2));
    EXPECT_EQ(bytesOf(settingsPath()), before);
    // The second click added no message; the one counted is the first click's.
    EXPECT_EQ(service.messages.size(), 1u);
}

TEST_F(ProfilesTest, ResetAsksFirstAndOnlyOkResetsEveryProfile) {
    makeDistinct(settings());
    // trayEnabled is saved as 0 so the test can check that the reset leaves a non-profile value
    // alone.
    settings().trayEnabled = 0;
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    window->goToPage(config::kStartPage);

    // Cancel must leave the record, the file and the service untouched.
    boxAnswer = 2;  // Cancel
    click(window.button("Reset"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Warning|") + warn1());
    // Without this, an empty warning would still make the equality above pass.
    EXPECT_FALSE(warn1().isEmpty());
    EXPECT_EQ(settings().profile, 3);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_TRUE(service.messages.empty());

    boxAnswer = 1;  // OK
    click(window.button("Reset"));
    EXPECT_EQ(boxes.size(), 2u);
    const auto file = loaded(settingsPath());
    // The same factory values are checked in memory and in the file read back, so the reset is
    // both applied and saved.
    for (const MouseSettings* s : {&settings(), file.get()}) {
        EXPECT_EQ(s->profile, 0);
        EXPECT_EQ(s->groups[2].buttons[7].code, 100);  // button 8: lighting switch
        EXPECT_EQ(s->groups[3].buttons[2].code, 3);
        EXPECT_EQ(s->groups[4].buttons[4].code, 11);
        EXPECT_EQ(s->groups[1].dpi, 1);
        EXPECT_EQ(s->pollingRate, 2);
        EXPECT_EQ(s->ledColor, 0x0000FF);
        EXPECT_EQ(s->trayEnabled, 0);  // not a profile value
        // These are the factory levels of the six stages, each with split 0.
        const int32_t levels[] = {3, 5, 7, 8, 10, 12};
        for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
            EXPECT_EQ(s->dpiStages[i].level, levels[i]);
            EXPECT_EQ(s->dpiStages[i].split, 0);
        }
    }
    // OK sends exactly one send-all message and nothing else.
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
    EXPECT_EQ(service.messages.size(), 1u);
}

TEST_F(ProfilesTest, ExportThenImportGivesBackTheRecordWithProfileOneCurrent) {
    makeDistinct(settings());
    ASSERT_TRUE(settings().save(settingsPath()));  // the export writes what is saved
    window->RefreshPages();
    // The exported file goes to the scratch folder, which the cancel test expects to stay empty.
    const QString game = folders.scratch() + QStringLiteral("/Game.prof");
    chosenFile = game;
    click(window.button("Export"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Profile File(*.prof)"));
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("prof"));
    // The file dialog opens in the folder of the settings file.
    EXPECT_EQ(QDir(requests[0].folder), QFileInfo(settingsPath()).absoluteDir());
    EXPECT_TRUE(service.messages.empty());  // an export sends nothing
    // This copy is the record as exported, taken before the edits below.
    const auto exported = std::make_unique<MouseSettings>(settings());

    // Something else is edited, then the file comes back.
    settings().resetProfileDefaults(1);
    settings().pollingRate = 8;
    settings().save(settingsPath());
    click(window.button("Import"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].filter, requests[0].filter);

    // The import makes profile index 0 current, so the expectation is the exported record with
    // profile 0 selected.
    auto expected = std::make_unique<MouseSettings>(*exported);
    expected->selectProfile(0);  // the current stage follows: profile 1's
    // The whole record is compared byte for byte in memory, in the window's baseline and, after
    // validation, in the file read back.
    EXPECT_EQ(std::memcmp(&settings(), expected.get(), sizeof(MouseSettings)), 0);
    EXPECT_EQ(std::memcmp(&window->config().baseline(), expected.get(), sizeof(MouseSettings)), 0);
    const auto file = loaded(settingsPath());
    file->validate();
    EXPECT_EQ(std::memcmp(file.get(), expected.get(), sizeof(MouseSettings)), 0);
    // The profile name stored is the imported file's base name, Game.prof giving "Game".
    EXPECT_EQ(common::ProfileFile(settingsPath())
                  .GetString(QStringLiteral("Setting"), QStringLiteral("ProfileName")),
              QStringLiteral("Game"));
    // The imported file now names profile 1 as current.
    EXPECT_EQ(loaded(game)->profile, 0);
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
    EXPECT_TRUE(
        static_cast<controls::CBitmapBtn*>(window->buttonPage()->profileButton(0))->GetCheck());
}

TEST_F(ProfilesTest, ACancelledDialogChangesNothing) {
    makeDistinct(settings());
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    const auto record = std::make_unique<MouseSettings>(settings());
    // An empty answer cancels both the export and the import dialogs.
    chosenFile.clear();
    click(window.button("Export"));
    click(window.button("Import"));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_EQ(std::memcmp(&settings(), record.get(), sizeof(MouseSettings)), 0);
    EXPECT_TRUE(service.messages.empty());
    // The cancelled export left no file in the scratch folder.
    EXPECT_EQ(QDir(folders.scratch()).entryList(QDir::Files), QStringList());
}

// Damaged records read as missing: the defaults the settings routines give
// them, corrected by validation; the file is rewritten with every key.
TEST_F(ProfilesTest, DamagedRecordsImportAsTheirDefaults) {
    // The source starts from the shipped defaults plus the distinct values, so untouched keys can
    // be checked against it.
    auto source = std::make_unique<MouseSettings>();
    source->setShippedDefaults();
    makeDistinct(*source);
    const QString path = folders.scratch() + QStringLiteral("/Damaged.prof");
    ASSERT_TRUE(source->save(path));
    common::ProfileFile file(path);
    QString button3 = file.GetString(QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"));
    // This flips the stored text's last character between '0' and '1', so the key no longer reads
    // as a valid button 3 assignment.
    button3.back() = button3.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    ASSERT_TRUE(
        file.WriteString(QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"), button3));
    ASSERT_TRUE(file.WriteString(QStringLiteral("Setting"), QStringLiteral("DPI_INFO4"),
                                 QStringLiteral("0102")));
    // A report rate of 9 is out of range and comes back as the factory 2.
    ASSERT_TRUE(file.WriteInt(QStringLiteral("Setting"), QStringLiteral("PollingRate"), 9));
    ASSERT_TRUE(
        file.WriteString(QStringLiteral("GROUP4"), QStringLiteral("DPI"), QStringLiteral("x")));

    chosenFile = path;
    window->goToPage(config::kStartPage);
    click(window.button("Import"));
    const MouseSettings& s = settings();
    // Profile index 2's button 3 falls back to its default code 3, while its neighbour keeps the
    // imported middle click.
    EXPECT_EQ(s.groups[2].buttons[2].code, 3);                    // button 3's default
    EXPECT_EQ(s.groups[2].buttons[4].code, common::kCodeMiddle);  // intact neighbours
    EXPECT_EQ(s.dpiStages[3].level, 8);  // the stage's factory level, not -1
    EXPECT_EQ(s.dpiStages[3].split, -1);
    EXPECT_EQ(s.dpiStages[2].level, source->dpiStages[2].level);
    EXPECT_EQ(s.pollingRate, 2);
    EXPECT_EQ(s.groups[4].dpi, 0);  // text without digits reads as 0
    EXPECT_EQ(s.doubleClickSpeed, 31);
    // Every key is in the chosen file afterwards, the damaged ones rewritten.
    const auto back = loaded(path);
    // The rewritten file holds -1 as stage 3's level, while memory holds the validated 8.
    EXPECT_EQ(back->dpiStages[3].level, -1);
    // A GetStruct success means the rewritten key now parses as a full ButtonAssignment.
    EXPECT_TRUE(common::ProfileFile(path).GetStruct(
        QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"), &back->groups[2].buttons[2],
        sizeof(common::ButtonAssignment)));
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
}

// A file that is no settings file, or none at all, is refused with the
// reason: nothing changes, nothing is sent, the file stays as it was.
TEST_F(ProfilesTest, AFileWithoutSettingsIsRefused) {
    const QString scratch = folders.scratch();
    // These bytes plus 4096 more computed from i * 7 + 3 make binary content with no settings
    // keys.
    QByteArray png("\x89PNG\r\n\x1a\n");
    for (int i = 0; i < 4096; ++i) {
        png.append(char(i * 7 + 3));
    }
    ASSERT_TRUE(writeBytes(scratch + QStringLiteral("/photo.prof"), png));
    ASSERT_TRUE(writeBytes(scratch + QStringLiteral("/empty.prof"), {}));
    ASSERT_TRUE(writeBytes(scratch + QStringLiteral("/nuls.prof"), QByteArray(8192, '\0')));
    // A named pipe: opening it to read waits for a writer, so this case checks that import refuses
    // it without blocking.
    ASSERT_EQ(::mkfifo(QFile::encodeName(scratch + QStringLiteral("/fifo.prof")).constData(), 0600),
              0);
    // The link points at a device that yields zeros without end, so reading the whole file would
    // never finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), scratch + QStringLiteral("/zero.prof")));
    makeDistinct(settings());
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    const auto record = std::make_unique<MouseSettings>(settings());
    window->goToPage(config::kStartPage);

    for (const char* name : {"photo", "empty", "nuls", "fifo", "zero"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        chosenFile = scratch + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".prof");
        // Only regular files have their bytes kept; the pipe and the device link get an empty
        // array and are skipped at 582.
        const QByteArray file = QFileInfo(chosenFile).isFile() ? bytesOf(chosenFile) : QByteArray();
        click(window.button("Import"));
        ASSERT_EQ(boxes.size(), 1u);
        // The warning starts with the chosen path in quotes.
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Warning|\"") + chosenFile));
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("not a profile file")));
        if (QFileInfo(chosenFile).isFile()) {
            EXPECT_EQ(bytesOf(chosenFile), file);
        }
        EXPECT_EQ(bytesOf(settingsPath()), before);
        EXPECT_EQ(std::memcmp(&settings(), record.get(), sizeof(MouseSettings)), 0);
        EXPECT_TRUE(service.messages.empty());
    }
}

// A file with the extreme integers everywhere imports as what the mouse can
// take: every value the mouse takes in its range (the factory value where it
// was not), unknown button codes as the buttons' defaults.
TEST_F(ProfilesTest, ValuesOutsideTheMousesRangesImportAsItsValues) {
    // INT32_MAX and INT32_MIN fit no byte field, while 255 does, which the checks below
    // distinguish.
    for (const int32_t extreme : {INT32_MAX, INT32_MIN, 255}) {
        SCOPED_TRACE(extreme);
        auto source = std::make_unique<MouseSettings>();
        source->setShippedDefaults();
        for (int32_t* v :
             {&source->profile, &source->dpi, &source->pollingRate, &source->wheelScrollLines,
              &source->doubleClickSpeed, &source->ledStateOn, &source->ledColor, &source->ledMode,
              &source->acceleration, &source->buttonCount}) {
            *v = extreme;
        }
        for (auto& stage : source->dpiStages) {
            stage.level = extreme;
        }
        source->ledModes[0].level = extreme;
        source->ledModes[0].speed = extreme;
        for (auto& g : source->groups) {
            g.dpi = extreme;
            // Starting at 1 leaves button 1's left click intact, so the import is not refused for
            // lacking it.
            for (int b = 1; b < common::ProfileGroup::kButtons; ++b) {
                g.buttons[b].code = 0xFE;  // no function the mouse knows
            }
        }
        chosenFile = folders.scratch() + QStringLiteral("/Extreme.prof");
        ASSERT_TRUE(source->save(chosenFile));
        click(window.button("Import"));
        // Out-of-range values are corrected without any warning box.
        EXPECT_TRUE(boxes.empty());

        const auto file = loaded(settingsPath());
        for (const MouseSettings* s : {&settings(), file.get()}) {
            EXPECT_EQ(s->profile, 0);
            EXPECT_EQ(s->groups[0].dpi, 1);
            EXPECT_EQ(s->dpi, 1);
            const int32_t levels[] = {3, 5, 7, 8, 10, 12};
            for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
                EXPECT_EQ(s->dpiStages[i].level, levels[i]) << i;
            }
            // 255 fits the byte-sized fields and is kept. The two 32-bit extremes give the factory
            // values 1, 12 and 0x0000FF.
            const bool byteSized = extreme == 255;
            EXPECT_EQ(s->wheelScrollLines, byteSized ? 255 : 1);
            EXPECT_EQ(s->doubleClickSpeed, byteSized ? 255 : 12);
            EXPECT_EQ(s->ledStateOn, 1);
            EXPECT_EQ(s->ledColor, byteSized ? 255 : 0x0000FF);
            EXPECT_EQ(s->ledMode, 3);
            EXPECT_EQ(s->ledModes[0].level, 4);
            // Speed comes back as 0 from INT32_MIN and as 9 from both INT32_MAX and 255.
            EXPECT_EQ(s->ledModes[0].speed, extreme == INT32_MIN ? 0 : 9);
            // No value of the mouse: outside the presets it keeps the
            // desktop's own pointer settings.
            EXPECT_EQ(s->acceleration, extreme);
            EXPECT_EQ(s->pollingRate, 2);
            // Unknown code 0xFE falls back to each button's default: 100 for button 8 and 2 for
            // button 2.
            EXPECT_EQ(s->groups[3].buttons[7].code, 100);  // button 8's default
            EXPECT_EQ(s->groups[4].buttons[1].code, 2);
        }
        EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
        // The messages are cleared so each extreme's import counts its own single send-all.
        service.messages.clear();
    }
}

// An import that would leave a profile without the left click is refused,
// as the assignment menu refuses such a pick.
TEST_F(ProfilesTest, AnImportWithoutALeftClickIsRefused) {
    auto source = std::make_unique<MouseSettings>();
    source->setShippedDefaults();
    // Profile index 2's first button becomes a middle click, leaving that profile without a left
    // click.
    source->groups[2].buttons[0].code = common::kCodeMiddle;
    chosenFile = folders.scratch() + QStringLiteral("/NoClick.prof");
    ASSERT_TRUE(source->save(chosenFile));
    const QByteArray file = bytesOf(chosenFile);
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    window->goToPage(config::kStartPage);

    // The refusal shows WARN3 and leaves the settings file, the chosen file and the service
    // untouched.
    click(window.button("Import"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              QStringLiteral("Warning|") + xml::GetLanguageString(window->LanguageFilePath(),
                                                                  QStringLiteral("BUTTONPAGE"),
                                                                  QStringLiteral("WARN3")));
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_EQ(bytesOf(chosenFile), file);
    EXPECT_TRUE(service.messages.empty());
}

// A file far larger than any profile (a hostile one of many sections) is
// refused with its reason before anything is read, changed or sent.
TEST_F(ProfilesTest, AFileTooLargeToBeAProfileIsRefusedWithItsReason) {
    auto source = std::make_unique<MouseSettings>();
    source->setShippedDefaults();
    makeDistinct(*source);
    const QString path = folders.scratch() + QStringLiteral("/Huge.prof");
    ASSERT_TRUE(source->save(path));
    QByteArray bytes = bytesOf(path);
    // Sections "[Sn]" each holding "k=v" are appended until the file exceeds 1,048,576 bytes.
    for (int i = 0; bytes.size() <= 1024 * 1024; ++i) {
        bytes += QStringLiteral("[S%1]\r\nk=v\r\n").arg(i).toLatin1();
    }
    ASSERT_TRUE(writeBytes(path, bytes));
    const QByteArray before = bytesOf(settingsPath());
    const auto record = std::make_unique<MouseSettings>(settings());

    chosenFile = path;
    window->goToPage(config::kStartPage);
    click(window.button("Import"));
    ASSERT_EQ(boxes.size(), 1u);
    // The warning names the file and says it is larger than the limit.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Huge.prof"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("larger than"))) << boxes[0].toStdString();
    EXPECT_EQ(std::memcmp(&settings(), record.get(), sizeof(MouseSettings)), 0);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    // The refused file is left byte for byte as written.
    EXPECT_EQ(bytesOf(path), bytes);
    EXPECT_TRUE(service.messages.empty());
}

}  // namespace
