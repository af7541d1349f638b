// The program folder's data files: the default Mouse.ini holds the factory
// settings and Strings.xml has a text for every key the programs use.
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "xml/LanguageStrings.h"

#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <memory>

using namespace tx::common;

namespace {

TEST(DataFilesTest, DefaultSettingsAreTheFactoryValues) {
    const QString path = tx::test::binDir() + "/Mouse.ini";
    ASSERT_TRUE(QFile::exists(path));
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path);
    EXPECT_EQ(s->profile, 0);
    EXPECT_EQ(s->trayEnabled, 1);
    EXPECT_EQ(s->buttonCount, 9);
    EXPECT_EQ(s->pollingRate, 2);
    EXPECT_EQ(s->ledMode, 3);
    EXPECT_EQ(s->ledColor, 0xFF);
    EXPECT_EQ(s->doubleClickSpeed, 12);
    EXPECT_EQ(s->dpi, 1);
    EXPECT_EQ(s->dpiStages[5].level, 12);
    EXPECT_EQ(s->ledModes[4].first, 3);
    const uint8_t codes[] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};
    for (const ProfileGroup& g : s->groups) {
        EXPECT_EQ(g.dpi, 1);
        for (int b = 0; b < 11; ++b) {
            EXPECT_EQ(g.buttons[b].number, b + 1);
            EXPECT_EQ(g.buttons[b].code, codes[b]);
            EXPECT_EQ(g.buttons[b].paramA, 1);
        }
    }
}

TEST(DataFilesTest, LanguageFileHasEveryText) {
    const QString file = tx::test::binDir() + "/Strings.xml";
    EXPECT_EQ(tx::xml::GetLanguageString(file, "MAIN", "FONT"), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(tx::xml::GetLanguageString(file, "TRAY", "CONFIG").isEmpty());
    EXPECT_FALSE(tx::xml::GetLanguageString(file, "TRAY", "CLOSE").isEmpty());
    QStringList keys = {"DPISTAGE",     "ADVANCEDCOMMAND", "BASICCOMMAND",  "ADDITIONALCOMMAND",
                        "MEDIACOMMAND", "SHIFT",           "ASSIGNKEY",     "WARN1",
                        "WARN2",        "WARN3",           "MACROFILENAME", "MACRO",
                        "INSERTNEWACT", "COPYACT",         "CUTACT",        "PASTEACT",
                        "MOVELEFT",     "MOVERIGHT",       "MOVEUP",        "MOVEDOWN",
                        "NEWMACRO"};
    for (int m = 1; m <= 6; ++m) {
        keys += QStringLiteral("LEDMODE%1").arg(m);
    }
    for (int code = 0; code < 256; ++code) {
        if (const char* name = ButtonFunction::nameKey(uint8_t(code))) {
            keys += QString::fromLatin1(name);
        }
    }
    for (const QString& key : keys) {
        EXPECT_FALSE(tx::xml::GetLanguageString(file, "BUTTONPAGE", key).isEmpty())
            << key.toStdString();
    }
}

}  // namespace
