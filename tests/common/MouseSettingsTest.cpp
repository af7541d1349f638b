// The settings record: reload on empty and damaged files, validation, the
// save order and the byte layout of the records in the file.
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace tx::common;

namespace {

class MouseSettingsTest : public ::testing::Test {
protected:
    QString path() const { return folders_.scratch() + QStringLiteral("/Mouse.ini"); }
    QByteArray fileText() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // 40 KB records live on the heap.
    static std::unique_ptr<MouseSettings> record() {
        auto s = std::make_unique<MouseSettings>();
        std::memset(s.get(), 0, sizeof(MouseSettings));
        return s;
    }

    tx::test::TestFolders folders_;
};

const uint8_t kDefaults[] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};

TEST_F(MouseSettingsTest, ReloadOfAMissingFileValidatesInMemoryOnly) {
    auto s = record();
    ASSERT_TRUE(s->reload(path()));
    EXPECT_EQ(s->profile, 0);
    EXPECT_EQ(s->buttonCount, 11);
    EXPECT_EQ(s->trayEnabled, 1);
    EXPECT_EQ(s->pollingRate, 2);
    EXPECT_EQ(s->leftCount, 0);
    // What the mouse takes is never left at -1 in memory: the factory values.
    // The acceleration is no value of the mouse: -1 keeps the desktop's own.
    EXPECT_EQ(s->acceleration, -1);
    EXPECT_EQ(s->dpiStages[5].level, 12);
    EXPECT_EQ(s->dpiStages[5].y, -1);  // only stored, never sent
    for (const ProfileGroup& g : s->groups) {
        EXPECT_EQ(g.dpi, 1);
        for (int b = 0; b < 11; ++b) {
            EXPECT_EQ(g.buttons[b].code, kDefaults[b]) << "button " << b + 1;
            EXPECT_EQ(g.buttons[b].paramA, 1);
        }
    }
    // The file holds what was loaded, before validation.
    ProfileFile file(path());
    EXPECT_EQ(file.GetInt("Setting", "Profile", 9), 0);
    EXPECT_EQ(file.GetInt("Setting", "MouseButtons", 9), -1);
    EXPECT_EQ(file.GetInt("Setting", "LeftCount", 9), 0);
    EXPECT_EQ(file.GetString("Setting", "DPI_INFO1"),
              QString(32, u'F') + QStringLiteral("F0"));  // 16 x 0xFF, sum 0xFF0
    EXPECT_EQ(file.GetString("GROUP4", "ButtonAssigned11"), QString(1290, u'0'));
    EXPECT_TRUE(fileText().contains("\r\nTrayEnabled=-1\r\n"));
    EXPECT_EQ(file.sectionNames(),
              (QStringList{"Setting", "GROUP", "GROUP1", "GROUP2", "GROUP3", "GROUP4"}));
}

TEST_F(MouseSettingsTest, ValidationCorrectsOutOfRangeValues) {
    struct Case {
        const char* key;
        int stored;
        int32_t MouseSettings::*field;
        int loaded;
        int validated;
    } cases[] = {
        {"Profile", 7, &MouseSettings::profile, 7, 0},
        {"Profile", 4, &MouseSettings::profile, 4, 4},
        {"Profile", -2, &MouseSettings::profile, -2, 0},
        {"PollingRate", 9, &MouseSettings::pollingRate, 9, 2},
        {"PollingRate", 8, &MouseSettings::pollingRate, 8, 8},
        {"PollingRate", 0, &MouseSettings::pollingRate, 0, 2},
        {"Profile", 5, &MouseSettings::profile, 5, 0},
        {"MouseButtons", 0, &MouseSettings::buttonCount, 0, 11},
        {"MouseButtons", 11, &MouseSettings::buttonCount, 11, 11},
        {"MouseButtons", 1, &MouseSettings::buttonCount, 1, 1},
        {"MouseButtons", 12, &MouseSettings::buttonCount, 12, 11},
        {"MouseButtons", 9, &MouseSettings::buttonCount, 9, 9},
        {"TrayEnabled", 0, &MouseSettings::trayEnabled, 0, 0},
        {"TrayEnabled", 2, &MouseSettings::trayEnabled, 2, 1},
        // What the mouse takes: outside its range, the factory value.
        {"DPI", 5, &MouseSettings::dpi, 5, 5},
        {"DPI", 6, &MouseSettings::dpi, 6, 1},
        {"DPI", -1, &MouseSettings::dpi, -1, 1},
        // Presets outside 1-13 keep the desktop's own pointer settings.
        {"Acceleration", 13, &MouseSettings::acceleration, 13, 13},
        {"Acceleration", 14, &MouseSettings::acceleration, 14, 14},
        {"Acceleration", 0, &MouseSettings::acceleration, 0, 0},
        {"Acceleration", -1, &MouseSettings::acceleration, -1, -1},
        {"WheelScrollLines", 255, &MouseSettings::wheelScrollLines, 255, 255},
        {"WheelScrollLines", 300, &MouseSettings::wheelScrollLines, 300, 1},
        {"DoubleClickSpeed", -1, &MouseSettings::doubleClickSpeed, -1, 12},
        {"DoubleClickSpeed", 0, &MouseSettings::doubleClickSpeed, 0, 0},
        {"LedColor", 0xFFFFFF, &MouseSettings::ledColor, 0xFFFFFF, 0xFFFFFF},
        {"LedColor", 0x1000000, &MouseSettings::ledColor, 0x1000000, 0xFF},
        {"LedColor", -1, &MouseSettings::ledColor, -1, 0xFF},
        {"LedMode", 6, &MouseSettings::ledMode, 6, 6},
        {"LedMode", 7, &MouseSettings::ledMode, 7, 3},
        {"LedMode", 0, &MouseSettings::ledMode, 0, 3},
        {"LedStateOn", 0, &MouseSettings::ledStateOn, 0, 0},
        {"LedStateOn", 2, &MouseSettings::ledStateOn, 2, 1},
        {"LedStateOn", -1, &MouseSettings::ledStateOn, -1, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ProfileFile(path()).WriteInt("Setting", c.key, c.stored));
        auto s = record();
        s->setDefaults();
        s->load(path());
        EXPECT_EQ(s.get()->*(c.field), c.loaded) << c.key << "=" << c.stored;
        s->validate();
        EXPECT_EQ(s.get()->*(c.field), c.validated) << c.key << "=" << c.stored;
    }
}

// The records' values the mouse takes: stage levels (whose DPI would
// overflow for a huge level), the lighting level and speed, the profiles'
// stages. A speed is kept within 0-9; the mouse runs 9 as 8, which the
// lighting write takes care of.
TEST_F(MouseSettingsTest, ValidationBringsRecordValuesIntoTheMousesRanges) {
    struct Case {
        int32_t stored;
        int32_t level, ledLevel, speed, stage;
    } cases[] = {
        {INT32_MAX, 8, 4, 9, 1}, {INT32_MIN, 8, 4, 0, 1}, {-1, 8, 4, 0, 1},
        {0, 8, 4, 0, 0},         {9, 9, 4, 9, 1},         {6, 6, 6, 6, 1},
        {12, 12, 4, 9, 1},       {13, 8, 4, 9, 1},        {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto s = record();
        s->setShippedDefaults();
        s->dpiStages[3].level = c.stored;
        s->ledModes[0].level = c.stored;
        s->ledModes[0].speed = c.stored;
        s->groups[2].dpi = c.stored;
        s->validate();
        EXPECT_EQ(s->dpiStages[3].level, c.level);
        EXPECT_EQ(s->ledModes[0].level, c.ledLevel);
        EXPECT_EQ(s->ledModes[0].speed, c.speed);
        EXPECT_EQ(s->groups[2].dpi, c.stage);
    }
}

// Selecting a profile makes its stage the current one; a profile or a
// stage out of range changes nothing of the other.
TEST_F(MouseSettingsTest, SelectProfileBringsTheProfilesStage) {
    auto s = record();
    s->setShippedDefaults();
    s->groups[3].dpi = 4;
    s->groups[1].dpi = 9;
    s->dpi = 2;
    s->selectProfile(3);
    EXPECT_EQ(s->profile, 3);
    EXPECT_EQ(s->dpi, 4);
    s->selectProfile(1);
    EXPECT_EQ(s->profile, 1);
    EXPECT_EQ(s->dpi, 4);
    s->selectProfile(5);
    EXPECT_EQ(s->profile, 1);
}

TEST_F(MouseSettingsTest, DamagedOrInvalidButtonRecordsFallBackToTheButtonDefault) {
    auto s = record();
    s->setDefaults();
    ButtonAssignment& b3 = s->groups[1].buttons[2];
    b3.code = kCodeDpiShift;
    b3.paramA = 3;
    b3.keys[7] = 0x42;
    ButtonAssignment& b5 = s->groups[1].buttons[4];
    b5.code = kCodeDpiFun;  // shown by the program but not valid
    b5.keys[0] = 0x84;
    ASSERT_TRUE(s->save(path()));

    // Break the checksum of GROUP1/ButtonAssigned3.
    ProfileFile file(path());
    QString text = file.GetString("GROUP1", "ButtonAssigned3");
    text[text.size() - 1] = text.back() == u'0' ? u'1' : u'0';
    ASSERT_TRUE(file.WriteString("GROUP1", "ButtonAssigned3", text));

    auto t = record();
    t->reload(path());
    EXPECT_EQ(t->groups[1].buttons[2].code, 3);
    EXPECT_EQ(t->groups[1].buttons[2].number, 0) << "a damaged record reads as zeros";
    EXPECT_EQ(t->groups[1].buttons[2].keys[7], 0);
    EXPECT_EQ(t->groups[1].buttons[4].code, 11) << "invalid code: default, no keys";
    EXPECT_EQ(t->groups[1].buttons[4].keys[0], 0);
    EXPECT_EQ(t->groups[1].buttons[4].number, 5);
    EXPECT_EQ(t->groups[2].buttons[2].code, 3);
}

TEST_F(MouseSettingsTest, StoredInvalidCodeAndDamagedRecordsKeepTheirDefaults) {
    auto s = record();
    s->setDefaults();
    for (int p = 0; p < 5; ++p) {
        s->resetProfileDefaults(p);
    }
    s->groups[2].buttons[6].code = 0xFF;  // stored as the "not set" code
    s->groups[2].buttons[6].paramA = 7;
    s->groups[2].buttons[6].keys[0] = 0x84;
    ASSERT_TRUE(s->save(path()));
    // Damage DPI_INFO3 and LED_MODE_INFO2 (one hexadecimal digit each).
    ProfileFile file(path());
    for (const char* key : {"DPI_INFO3", "LED_MODE_INFO2"}) {
        QString text = file.GetString("Setting", key);
        text[0] = text[0] == u'0' ? u'1' : u'0';
        ASSERT_TRUE(file.WriteString("Setting", key, text));
    }

    auto t = record();
    t->reload(path());
    const ButtonAssignment& b7 = t->groups[2].buttons[6];
    EXPECT_EQ(b7.code, 13) << "button 7's default code";
    EXPECT_EQ(b7.paramA, 1);
    EXPECT_EQ(b7.keys[0], 0);
    // A damaged record keeps the value it had before the read: the default
    // (all -1), not its neighbour's, with the level the mouse takes at its
    // factory value; the others load.
    EXPECT_EQ(t->dpiStages[2].level, 7);
    EXPECT_EQ(t->dpiStages[2].split, -1);
    EXPECT_EQ(t->dpiStages[1].level, 5);
    EXPECT_EQ(t->dpiStages[3].level, 8);
    EXPECT_EQ(t->ledModes[1].first, -1);
    EXPECT_EQ(t->ledModes[1].level, -1);
    EXPECT_EQ(t->ledModes[0].speed, 9);
    EXPECT_EQ(t->ledModes[2].level, 4);
}

TEST_F(MouseSettingsTest, SaveAndLoadRoundTripEveryField) {
    auto s = record();
    s->setDefaults();
    s->profile = 3;
    s->trayEnabled = 0;
    s->buttonCount = 9;
    s->pollingRate = 4;
    s->leftCount = 12345;
    s->rightCount = -5;
    s->ledColor = 0x00A0B0C0;
    s->acceleration = 13;
    for (int i = 0; i < 6; ++i) {
        s->dpiStages[i] = {i % 2, i + 1, i + 2, i + 3};
        s->ledModes[i] = {i, i * 2, i * 3};
    }
    for (int p = 0; p < 5; ++p) {
        s->groups[p].dpi = p;
        for (int b = 0; b < 11; ++b) {
            ButtonAssignment& r = s->groups[p].buttons[b];
            r.number = uint8_t(b + 1);
            r.code = kCodeMacro;
            r.paramA = uint8_t(p * 11 + b);
            r.paramB = 0xC3;
            for (int k = 0; k < 120; ++k) {
                r.keys[k] = uint8_t(k * 7 + b);
            }
            r.setMacro(QStringLiteral("Macro \u00e9 %1-%2").arg(p).arg(b));
        }
    }
    ASSERT_TRUE(s->save(path()));
    auto t = record();
    t->setDefaults();
    t->load(path());
    EXPECT_EQ(std::memcmp(s.get(), t.get(), sizeof(MouseSettings)), 0);

    // The records are little-endian int32 in the file.
    EXPECT_EQ(ProfileFile(path()).GetString("Setting", "DPI_INFO2"),
              QStringLiteral("01000000020000000300000004000000") + QStringLiteral("0A"));
}

// A replacement of the file makes a new one.
ino_t inodeOf(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

// Lines of a file text, for telling which keys a write touched.
QSet<QByteArray> lines(const QByteArray& text) {
    const QList<QByteArray> all = text.split('\n');
    return QSet<QByteArray>(all.begin(), all.end());
}

// A program saves its record against the record it loaded: only the keys it
// changed reach the file, so another program's newer value of any other key
// stays.
TEST_F(MouseSettingsTest, SaveChangesWritesOnlyWhatDiffersFromTheBaseline) {
    struct Case {
        const char* name;
        std::function<void(MouseSettings&)> change;
        const char* section;
        const char* key;
    };
    const Case cases[] = {
        {"setting", [](MouseSettings& s) { s.pollingRate = 7; }, "Setting", "PollingRate"},
        {"profile", [](MouseSettings& s) { s.profile = 2; }, "Setting", "Profile"},
        {"DPI stage", [](MouseSettings& s) { s.dpiStages[2].level = 9; }, "Setting", "DPI_INFO3"},
        {"LED mode", [](MouseSettings& s) { s.ledModes[4].speed = 1; }, "Setting",
         "LED_MODE_INFO5"},
        {"group stage", [](MouseSettings& s) { s.groups[3].dpi = 5; }, "GROUP3", "DPI"},
        {"button", [](MouseSettings& s) { s.groups[1].buttons[6].code = kCodeMiddle; }, "GROUP1",
         "ButtonAssigned7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        auto base = record();
        base->setShippedDefaults();
        ASSERT_TRUE(base->save(path(), PendingChanges::Marker::Keep));
        auto mine = std::make_unique<MouseSettings>(*base);
        c.change(*mine);
        // Another program changes the colour after this one loaded.
        ASSERT_TRUE(ProfileFile(path()).WriteInt("Setting", "LedColor", 0x00FF00));
        const QByteArray before = fileText();

        ASSERT_TRUE(mine->saveChanges(path(), *base));
        QStringList written;  // the keys of the new lines, without section heads
        for (const QByteArray& line : lines(fileText()) - lines(before)) {
            if (!line.startsWith('[')) {
                written << QString::fromLatin1(line.left(line.indexOf('=')));
            }
        }
        QStringList expected{QString::fromLatin1(c.key), PendingChanges::key()};
        written.sort();
        expected.sort();
        EXPECT_EQ(written, expected) << "the changed key and the marker only";
        EXPECT_FALSE(PendingChanges::stamp(path()).isEmpty());
        auto now = record();
        now->setDefaults();
        now->load(path());
        auto both = std::make_unique<MouseSettings>(*mine);
        both->ledColor = 0x00FF00;  // the other program's change stays
        EXPECT_EQ(std::memcmp(now.get(), both.get(), sizeof(MouseSettings)), 0);
        EXPECT_FALSE(ProfileFile(path()).GetString(c.section, c.key).isEmpty());
    }
}

TEST_F(MouseSettingsTest, SaveChangesOfNothingLeavesTheFileAndKeepCanSpareTheMarker) {
    auto base = record();
    base->setShippedDefaults();
    ASSERT_TRUE(base->save(path(), PendingChanges::Marker::Keep));
    const QByteArray before = fileText();
    const ino_t inode = inodeOf(path());
    ASSERT_TRUE(base->saveChanges(path(), *base));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(inodeOf(path()), inode) << "not even replaced";

    // A change of the mouse's own is written without marking it pending.
    auto mine = std::make_unique<MouseSettings>(*base);
    mine->ledColor = 0x123456;
    ASSERT_TRUE(mine->saveChanges(path(), *base, PendingChanges::Marker::Keep));
    EXPECT_EQ(ProfileFile(path()).GetInt("Setting", "LedColor", 0), 0x123456);
    EXPECT_TRUE(PendingChanges::stamp(path()).isEmpty());
}

// Every program reloads the record before it acts on a request; its
// completion of the file must never put back a value it read before another
// program saved a newer one (the window saves and asks the service, which
// reloads, while the window already saves the next change).
TEST_F(MouseSettingsTest, ReloadCompletesTheFileWithoutUndoingANewerSave) {
    ASSERT_TRUE(ProfileFile(path()).WriteInt("Setting", "PollingRate", 3));
    auto stale = record();
    ASSERT_TRUE(stale->reload(path()));
    ProfileFile file(path());
    EXPECT_EQ(file.GetInt("Setting", "PollingRate", 0), 3);
    EXPECT_EQ(file.keyNames("GROUP4").size(), 12) << "every missing key written";

    // Another program saves while the stale record is in memory.
    auto other = record();
    other->reload(path());
    other->pollingRate = 1;
    other->dpiStages[1].level = 9;
    other->groups[3].buttons[4].code = kCodeMiddle;
    ASSERT_TRUE(other->save(path()));
    // A key gone and a record damaged meanwhile are completed again.
    QString text = file.GetString("GROUP2", "ButtonAssigned6");
    text[0] = text[0] == u'0' ? u'1' : u'0';
    ASSERT_TRUE(file.WriteString("GROUP2", "ButtonAssigned6", text));
    ASSERT_TRUE(file.WriteString("Setting", "WheelScrollLines", QString()));

    ASSERT_TRUE(stale->complete(path()));
    auto now = record();
    now->setDefaults();
    now->load(path());
    EXPECT_EQ(now->pollingRate, 1);
    EXPECT_EQ(now->dpiStages[1].level, 9);
    EXPECT_EQ(now->groups[3].buttons[4].code, kCodeMiddle);
    ButtonAssignment repaired{};
    EXPECT_TRUE(file.GetStruct("GROUP2", "ButtonAssigned6", &repaired, sizeof repaired));
    EXPECT_EQ(repaired.code, stale->groups[2].buttons[5].code);
    EXPECT_EQ(file.GetInt("Setting", "WheelScrollLines", 0), stale->wheelScrollLines);

    // Nothing to complete: the file is left as it is.
    const QByteArray before = fileText();
    ASSERT_TRUE(stale->complete(path()));
    EXPECT_EQ(fileText(), before);
}

TEST_F(MouseSettingsTest, SaveWritesTheKeysInTheFileOrder) {
    auto s = record();
    s->reload(path());
    QStringList keys;
    const QRegularExpression keyLine(QStringLiteral("^([A-Za-z_0-9]+)="),
                                     QRegularExpression::MultilineOption);
    auto it = keyLine.globalMatch(QString::fromUtf8(fileText()));
    while (it.hasNext()) {
        keys += it.next().captured(1);
    }
    QStringList expected = {
        "Profile",          "TrayEnabled",         "MouseButtons",     "PollingRate",
        "LeftCount",        "RightCount",          "WheelScrollLines", "MouseSensitivity",
        "DoubleClickSpeed", "AccelerationEnabled", "Acceleration",     "UniversalScrollEnabled"};
    for (int i = 1; i <= 6; ++i) {
        expected += QStringLiteral("DPI_INFO%1").arg(i);
    }
    for (int i = 1; i <= 6; ++i) {
        expected += QStringLiteral("LED_MODE_INFO%1").arg(i);
    }
    expected += {"DPI", "LedStateOn", "LedColor", "LedMode"};
    for (int p = 0; p < 5; ++p) {
        expected += "DPI";
        for (int b = 1; b <= 11; ++b) {
            expected += QStringLiteral("ButtonAssigned%1").arg(b);
        }
    }
    EXPECT_EQ(keys, expected);
}

TEST_F(MouseSettingsTest, NamesAndProgramPathsAreReadButNeverWritten) {
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteString("GROUP", "Name", "First"));
    ASSERT_TRUE(file.WriteString("GROUP4", "Exe", "/usr/bin/game"));
    auto s = record();
    s->reload(path());
    EXPECT_EQ(s->groups[0].nameText(), QStringLiteral("First"));
    EXPECT_EQ(s->groups[4].exeText(), QStringLiteral("/usr/bin/game"));
    setFieldText(s->groups[0].name, QStringLiteral("Changed"));
    ASSERT_TRUE(s->save(path()));
    EXPECT_EQ(file.GetString("GROUP", "Name"), QStringLiteral("First"));
    EXPECT_FALSE(file.keyNames("GROUP0").size());
}

TEST_F(MouseSettingsTest, ProfileArgumentOverridesTheFile) {
    ASSERT_TRUE(MouseSettings::writeProfile(path(), 3));
    auto s = record();
    s->setDefaults();
    s->load(path(), 2);
    EXPECT_EQ(s->profile, 2);
    s->load(path(), -1);
    EXPECT_EQ(s->profile, 3);
    ASSERT_TRUE(MouseSettings::writeProfile(path(), -1));
    s->load(path(), -1);
    EXPECT_EQ(s->profile, 0);
}

TEST_F(MouseSettingsTest, SingleKeyRoutines) {
    auto s = record();
    s->reload(path());
    EXPECT_EQ(MouseSettings::readDevice(path()), 0);
    ASSERT_TRUE(MouseSettings::writeDevice(path(), 1));
    EXPECT_EQ(MouseSettings::readDevice(path()), 1);
    ASSERT_TRUE(MouseSettings::writeClickCounts(path(), 10, 20));
    ASSERT_TRUE(MouseSettings::writePollingRate(path(), 6));
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteInt("Setting", "UniversalScrollEnabled", 1));
    ASSERT_TRUE(file.WriteInt("Setting", "TrayEnabled", 0));
    const DpiStageInfo stage{1, 2, 3, 4};
    ASSERT_TRUE(file.WriteStruct("Setting", "DPI_INFO4", &stage, sizeof stage));

    s->readScrollAndTray(path());
    EXPECT_EQ(s->universalScrollEnabled, 1);
    EXPECT_EQ(s->trayEnabled, 0);
    s->readDpiStages(path());
    EXPECT_EQ(s->dpiStages[3].y, 4);
    s->reload(path());
    EXPECT_EQ(s->leftCount, 10);
    EXPECT_EQ(s->rightCount, 20);
    EXPECT_EQ(s->pollingRate, 6);
}

TEST_F(MouseSettingsTest, SaveProfileGroupWritesOnlyThatGroup) {
    auto s = record();
    s->reload(path());
    s->groups[2].dpi = 4;
    s->groups[2].buttons[0].code = kCodeLedSwitch;
    s->groups[3].dpi = 5;
    ASSERT_TRUE(MouseSettings::saveProfileGroup(s->groups[2], 2, path()));
    EXPECT_FALSE(MouseSettings::saveProfileGroup(s->groups[2], 5, path()));
    auto t = record();
    t->reload(path());
    EXPECT_EQ(t->groups[2].dpi, 4);
    EXPECT_EQ(t->groups[2].buttons[0].code, kCodeLedSwitch);
    EXPECT_EQ(ProfileFile(path()).GetInt("GROUP3", "DPI", 9), -1) << "not written";
}

TEST_F(MouseSettingsTest, FactoryDefaults) {
    auto s = record();
    s->setDefaults();
    for (int p = 0; p < 5; ++p) {
        s->resetProfileDefaults(p);
    }
    EXPECT_EQ(s->groups[3].buttons[7].code, kCodeLedSwitch);
    EXPECT_EQ(s->groups[3].buttons[7].number, 8);
    const int levels[] = {3, 5, 7, 8, 10, 12};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s->dpiStages[i].level, levels[i]);
        EXPECT_EQ(s->dpiStages[i].split, 0);
    }
    EXPECT_EQ(s->ledModes[1].first, 1);
    EXPECT_EQ(s->ledModes[4].first, 3);
    EXPECT_EQ(s->ledModes[0].speed, 9);
    EXPECT_EQ(s->ledColor, 0xFF);
}

}  // namespace
