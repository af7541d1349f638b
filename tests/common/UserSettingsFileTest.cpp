// The user's Mouse.ini at start: a missing file or one without any key
// becomes the shipped defaults (a damaged one kept beside it); a file
// that cannot be read is left alone and said to be so.
#include "common/MouseSettings.h"
#include "common/UserSettingsFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <memory>
#include <optional>

using namespace tx::common;
using State = UserSettingsFile::State;

namespace {

// Reads a whole file; a file that is absent or cannot be opened gives an empty array, so a missing
// file compares equal to an empty one.
QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open stops only this helper through the fatal assertion; the calling test records the
// failure and goes on.
void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(UserSettingsFile, PrepareReplacesOnlyFilesWithoutSettingsAndKeepsTheDamagedOne) {
    tx::test::TestFolders folders;
    const QString path = folders.scratch() + QStringLiteral("/Mouse.ini");
    const QString shipped = folders.scratch() + QStringLiteral("/Shipped.ini");
    {
        // The shipped defaults are saved to their own file, which prepare copies from; the braces
        // free the record before the cases run.
        auto defaults = std::make_unique<MouseSettings>();
        defaults->setShippedDefaults();
        ASSERT_TRUE(defaults->save(shipped));
    }
    // Every replaced Mouse.ini must end up byte for byte equal to this.
    const QByteArray defaultBytes = contents(shipped);
    // A real key followed by 1 MiB of semicolons: the file has settings but is too large, so it
    // must come out Unreadable rather than NoSettings.
    QByteArray huge("[Setting]\r\nPollingRate=5\r\n");
    huge += QByteArray(1024 * 1024, ';');

    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // nullopt: no file
        State state;
        bool replaced;
        const char* note;  // part of the note, empty for none
    } cases[] = {
        {"missing", std::nullopt, State::Missing, true, ""},
        {"empty", QByteArray(), State::NoSettings, true, "held no settings"},
        {"NUL-filled", QByteArray(8192, '\0'), State::NoSettings, true, "held no settings"},
        {"garbage without a key", QByteArray("\x89PNG\r\n\x1a\n[\x01\x02"), State::NoSettings, true,
         "held no settings"},
        {"one setting", QByteArray("[Setting]\r\nPollingRate=5\r\n"), State::Settings, false, ""},
        {"one button", QByteArray("[GROUP3]\nDPI=2\n"), State::Settings, false, ""},
        {"only the macro list", QByteArray("[MACRO_LIST]\nMACRO_0=Tap\n"), State::Settings, false,
         ""},
        {"too large", huge, State::Unreadable, false, "larger than"},
    };
    // Each case starts with neither Mouse.ini nor its damaged copy, so nothing left by an earlier
    // case can satisfy the checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QFile::remove(UserSettingsFile::damagedPath(path));
        if (c.bytes) {
            put(path, *c.bytes);
        }
        EXPECT_EQ(UserSettingsFile::inspect(path), c.state);
        // Seeded with text so that an empty note afterwards shows prepare cleared it.
        QString note = QStringLiteral("untouched");
        EXPECT_EQ(UserSettingsFile::prepare(path, shipped, &note), c.state);
        // Files not replaced keep their own bytes; value_or covers the optional, which every such
        // case fills.
        EXPECT_EQ(contents(path), c.replaced ? defaultBytes : c.bytes.value_or(QByteArray()));
        // Only a NoSettings file is kept aside: a missing file has nothing to keep and an
        // unreadable one is left in place.
        EXPECT_EQ(QFile::exists(UserSettingsFile::damagedPath(path)), c.state == State::NoSettings);
        if (c.state == State::NoSettings) {
            EXPECT_EQ(contents(UserSettingsFile::damagedPath(path)), *c.bytes);
        }
        // An empty note string in the case means the note must come back empty.
        if (*c.note) {
            EXPECT_TRUE(note.contains(QLatin1String(c.note))) << note.toStdString();
        } else {
            EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        }
        // A second start finds settings (or the same unreadable file).
        EXPECT_EQ(UserSettingsFile::inspect(path),
                  c.state == State::Unreadable ? State::Unreadable : State::Settings);
    }
    // Hidden files are listed too, so no temporary file from a replacement may stay behind.
    EXPECT_TRUE(QDir(folders.scratch()).entryList({"*tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Once replaced, the record read is the shipped one: no value left at -1 to
// reach the mouse.
TEST(UserSettingsFile, AReplacedFileLoadsAsTheShippedRecord) {
    tx::test::TestFolders folders;
    const QString path = folders.scratch() + QStringLiteral("/Mouse.ini");
    const QString shipped = folders.scratch() + QStringLiteral("/Shipped.ini");
    auto expected = std::make_unique<MouseSettings>();
    expected->setShippedDefaults();
    ASSERT_TRUE(expected->save(shipped));
    // 300 NUL bytes hold no key, so prepare replaces the file with the shipped one.
    put(path, QByteArray(300, '\0'));
    UserSettingsFile::prepare(path, shipped);
    auto loaded = std::make_unique<MouseSettings>();
    // Starting from setDefaults rather than the shipped record, any matching field below must have
    // come from the file.
    loaded->setDefaults();
    loaded->load(path);
    EXPECT_EQ(loaded->pollingRate, expected->pollingRate);
    EXPECT_EQ(loaded->dpiStages[5].level, expected->dpiStages[5].level);
    EXPECT_EQ(loaded->ledMode, expected->ledMode);
    EXPECT_EQ(loaded->groups[4].buttons[0].code, expected->groups[4].buttons[0].code);
}

}  // namespace
