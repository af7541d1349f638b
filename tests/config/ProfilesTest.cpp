// Profiles offscreen: the profile buttons, export and import of profile
// files and the reset of all profiles, driven by clicks on the real
// controls, with the file dialogs and the message box answered through the
// modal seam, and what reaches Mouse.ini and a stand-in service window.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/Modal.h"
#include "config/skin/SkinGlobals.h"
#include "platform/WindowEndpoint.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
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

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<MouseSettings> loaded(const QString& path) {
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path);
    return s;
}

class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        skin::SkinGlobals::setProgramFolder(test::binDir());
        skin::Modal::setBoxRunner([this](QWidget*, const QString& text, const QString& caption) {
            boxes.push_back(caption + QLatin1Char('|') + text);
            return boxAnswer;
        });
        skin::Modal::setFileRunner([this](QWidget*, const skin::Modal::FileRequest& request) {
            requests.push_back(request);
            return chosenFile;
        });
        window = std::make_unique<CQuenzaDlg>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->goToPage(config::kButtonPage);
        ASSERT_TRUE(endpoint.listen());
    }
    void TearDown() override {
        window.reset();
        skin::Modal::setBoxRunner({});
        skin::Modal::setFileRunner({});
        skin::SkinGlobals::setProgramFolder(QString());
    }

    MouseSettings& settings() { return window->settings(); }
    QString settingsPath() const { return window->settingsPath(); }
    void click(QWidget* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton);
    }
    QString rowCaption(int row) {
        return static_cast<skin::CBitmapBtn*>(window->buttonPage()->row(row))->GetText();
    }
    // Values in every part of the record, so a lost one shows.
    void makeDistinct(MouseSettings& s) {
        s.pollingRate = 5;
        s.doubleClickSpeed = 31;
        s.wheelScrollLines = 4;
        s.ledColor = 0x123456;
        s.ledMode = 2;
        s.dpi = 4;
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
    QString warn1() const {
        return xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                      QStringLiteral("WARN1"));
    }

    test::TestFolders folders;
    std::unique_ptr<CQuenzaDlg> window;
    test::MessageRecorder service;
    platform::WindowEndpoint endpoint{QString::fromLatin1(msg::kServiceTitle), &service};
    std::vector<QString> boxes;
    int boxAnswer = 1;
    std::vector<skin::Modal::FileRequest> requests;
    QString chosenFile;
};

TEST_F(ProfilesTest, AProfileButtonSelectsShowsSavesAndSends) {
    settings().groups[2].buttons[1].code = common::kCodeButton4;
    ASSERT_EQ(settings().profile, 0);
    click(window->buttonPage()->profileButton(2));

    EXPECT_EQ(settings().profile, 2);
    EXPECT_EQ(loaded(settingsPath())->profile, 2);
    EXPECT_EQ(loaded(settingsPath())->groups[2].buttons[1].code, common::kCodeButton4);
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        EXPECT_EQ(
            static_cast<skin::CBitmapBtn*>(window->buttonPage()->profileButton(p))->GetCheck(),
            p == 2);
    }
    EXPECT_EQ(rowCaption(1),
              xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                     QStringLiteral("BUTTON4")));
    ASSERT_EQ(service.of(msg::kWriteProfile).size(), 1u);
    EXPECT_EQ(service.of(msg::kWriteProfile)[0].wParam, 0);
    EXPECT_EQ(service.of(msg::kWriteProfile)[0].lParam, 0);

    // The current profile's button: nothing is written or sent.
    const QByteArray before = bytesOf(settingsPath());
    click(window->buttonPage()->profileButton(2));
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_EQ(service.messages.size(), 1u);
}

TEST_F(ProfilesTest, ResetAsksFirstAndOnlyOkResetsEveryProfile) {
    makeDistinct(settings());
    settings().trayEnabled = 0;
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    window->goToPage(config::kStartPage);

    boxAnswer = 2;  // Cancel
    click(window->resetButton());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Warning|") + warn1());
    EXPECT_FALSE(warn1().isEmpty());
    EXPECT_EQ(settings().profile, 3);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_TRUE(service.messages.empty());

    boxAnswer = 1;  // OK
    click(window->resetButton());
    EXPECT_EQ(boxes.size(), 2u);
    const auto file = loaded(settingsPath());
    for (const MouseSettings* s : {&settings(), file.get()}) {
        EXPECT_EQ(s->profile, 0);
        EXPECT_EQ(s->groups[2].buttons[7].code, 100);  // button 8: lighting switch
        EXPECT_EQ(s->groups[3].buttons[2].code, 3);
        EXPECT_EQ(s->groups[4].buttons[4].code, 11);
        EXPECT_EQ(s->groups[1].dpi, 1);
        EXPECT_EQ(s->pollingRate, 2);
        EXPECT_EQ(s->ledColor, 0x0000FF);
        EXPECT_EQ(s->trayEnabled, 0);  // not a profile value
        const int32_t levels[] = {3, 5, 7, 8, 10, 12};
        for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
            EXPECT_EQ(s->dpiStages[i].level, levels[i]);
            EXPECT_EQ(s->dpiStages[i].split, 0);
        }
    }
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
    EXPECT_EQ(service.messages.size(), 1u);
}

TEST_F(ProfilesTest, ExportThenImportGivesBackTheRecordWithProfileOneCurrent) {
    makeDistinct(settings());
    window->RefreshPages();
    const QString game = folders.scratch() + QStringLiteral("/Game.prof");
    chosenFile = game;
    click(window->exportButton());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Profile File(*.prof)"));
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("prof"));
    EXPECT_EQ(QDir(requests[0].folder), QFileInfo(settingsPath()).absoluteDir());
    EXPECT_TRUE(service.messages.empty());  // an export sends nothing
    const auto exported = std::make_unique<MouseSettings>(settings());

    // Something else is edited, then the file comes back.
    settings().resetProfileDefaults(1);
    settings().pollingRate = 8;
    settings().save(settingsPath());
    click(window->importButton());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].filter, requests[0].filter);

    auto expected = std::make_unique<MouseSettings>(*exported);
    expected->profile = 0;
    EXPECT_EQ(std::memcmp(&settings(), expected.get(), sizeof(MouseSettings)), 0);
    EXPECT_EQ(std::memcmp(&window->appliedSettings(), expected.get(), sizeof(MouseSettings)), 0);
    const auto file = loaded(settingsPath());
    file->validate();
    EXPECT_EQ(std::memcmp(file.get(), expected.get(), sizeof(MouseSettings)), 0);
    EXPECT_EQ(common::ProfileFile(settingsPath())
                  .GetString(QStringLiteral("Setting"), QStringLiteral("ProfileName")),
              QStringLiteral("Game"));
    // The imported file now names profile 1 as current.
    EXPECT_EQ(loaded(game)->profile, 0);
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
    EXPECT_TRUE(static_cast<skin::CBitmapBtn*>(window->buttonPage()->profileButton(0))->GetCheck());
}

TEST_F(ProfilesTest, ACancelledDialogChangesNothing) {
    makeDistinct(settings());
    settings().save(settingsPath());
    const QByteArray before = bytesOf(settingsPath());
    const auto record = std::make_unique<MouseSettings>(settings());
    chosenFile.clear();
    click(window->exportButton());
    click(window->importButton());
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_EQ(std::memcmp(&settings(), record.get(), sizeof(MouseSettings)), 0);
    EXPECT_TRUE(service.messages.empty());
    EXPECT_EQ(QDir(folders.scratch()).entryList(QDir::Files), QStringList());
}

// Damaged records read as missing: the defaults the settings routines give
// them, corrected by validation; the file is rewritten with every key.
TEST_F(ProfilesTest, DamagedRecordsImportAsTheirDefaults) {
    auto source = std::make_unique<MouseSettings>();
    source->setDefaults();
    makeDistinct(*source);
    const QString path = folders.scratch() + QStringLiteral("/Damaged.prof");
    ASSERT_TRUE(source->save(path));
    common::ProfileFile file(path);
    QString button3 = file.GetString(QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"));
    button3.back() = button3.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    ASSERT_TRUE(
        file.WriteString(QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"), button3));
    ASSERT_TRUE(file.WriteString(QStringLiteral("Setting"), QStringLiteral("DPI_INFO4"),
                                 QStringLiteral("0102")));
    ASSERT_TRUE(file.WriteInt(QStringLiteral("Setting"), QStringLiteral("PollingRate"), 9));
    ASSERT_TRUE(
        file.WriteString(QStringLiteral("GROUP4"), QStringLiteral("DPI"), QStringLiteral("x")));

    chosenFile = path;
    window->goToPage(config::kStartPage);
    click(window->importButton());
    const MouseSettings& s = settings();
    EXPECT_EQ(s.groups[2].buttons[2].code, 3);                    // button 3's default
    EXPECT_EQ(s.groups[2].buttons[4].code, common::kCodeMiddle);  // intact neighbours
    EXPECT_EQ(s.dpiStages[3].level, -1);
    EXPECT_EQ(s.dpiStages[3].split, -1);
    EXPECT_EQ(s.dpiStages[2].level, source->dpiStages[2].level);
    EXPECT_EQ(s.pollingRate, 2);
    EXPECT_EQ(s.groups[4].dpi, 0);  // text without digits reads as 0
    EXPECT_EQ(s.doubleClickSpeed, 31);
    // Every key is in the chosen file afterwards, the damaged ones rewritten.
    const auto back = loaded(path);
    EXPECT_EQ(back->dpiStages[3].level, -1);
    EXPECT_TRUE(common::ProfileFile(path).GetStruct(
        QStringLiteral("GROUP2"), QStringLiteral("ButtonAssigned3"), &back->groups[2].buttons[2],
        sizeof(common::ButtonAssignment)));
    EXPECT_EQ(service.of(msg::kSendAll).size(), 1u);
}

// A file that is no settings file at all: every key is absent, so the
// configuration becomes the validated defaults; the file itself is left as
// it was and Mouse.ini stays a whole settings file.
TEST_F(ProfilesTest, AForeignFileImportsAsDefaultsAndIsNotRewritten) {
    const QString path = folders.scratch() + QStringLiteral("/photo.prof");
    QByteArray junk("\x89PNG\r\n\x1a\n");
    for (int i = 0; i < 4096; ++i) {
        junk.append(char(i * 7 + 3));
    }
    ASSERT_TRUE(writeBytes(path, junk));
    makeDistinct(settings());
    settings().save(settingsPath());

    chosenFile = path;
    click(window->buttonPage()->backButton());
    click(window->importButton());
    EXPECT_EQ(bytesOf(path), junk);
    const auto file = loaded(settingsPath());
    file->validate();
    for (const MouseSettings* s : {&settings(), file.get()}) {
        EXPECT_EQ(s->profile, 0);
        EXPECT_EQ(s->pollingRate, 2);
        EXPECT_EQ(s->groups[3].buttons[2].code, 3);
        EXPECT_EQ(s->groups[0].buttons[7].code, 100);
    }
    EXPECT_EQ(common::ProfileFile(settingsPath())
                  .GetString(QStringLiteral("Setting"), QStringLiteral("ProfileName")),
              QStringLiteral("photo"));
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
    for (int i = 0; bytes.size() <= 1024 * 1024; ++i) {
        bytes += QStringLiteral("[S%1]\r\nk=v\r\n").arg(i).toLatin1();
    }
    ASSERT_TRUE(writeBytes(path, bytes));
    const QByteArray before = bytesOf(settingsPath());
    const auto record = std::make_unique<MouseSettings>(settings());

    chosenFile = path;
    window->goToPage(config::kStartPage);
    click(window->importButton());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Huge.prof"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("larger than"))) << boxes[0].toStdString();
    EXPECT_EQ(std::memcmp(&settings(), record.get(), sizeof(MouseSettings)), 0);
    EXPECT_EQ(bytesOf(settingsPath()), before);
    EXPECT_EQ(bytesOf(path), bytes);
    EXPECT_TRUE(service.messages.empty());
}

}  // namespace
