// The pending-changes marker of the settings file and of macro files: which
// writes set it, which keep it, and that only the stamp an upload read clears it.
#include "common/MacroFile.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>

using namespace tx::common;

namespace {

using Marker = PendingChanges::Marker;

// Tests the pending-changes marker of the settings file and of a macro file: which writes set it,
// which leave it alone, and when it may be cleared. The fixture saves a shipped-defaults record
// with Marker::Keep, so that first save sets no stamp of its own. It also keeps an all-zero macro
// block for the macro writes. Each test either compares PendingChanges::stamp before and after a
// write, or reads a stamp together with the content and hands it to clearIfUnchanged.
class PendingChangesTest : public ::testing::Test {
protected:
    PendingChangesTest() : record_(std::make_unique<MouseSettings>()) {
        record_->setShippedDefaults();
        record_->save(settings(), Marker::Keep);
        MacroBlock block;
        // The block is zeroed as a local and copied in, so every test writes the same macro
        // content.
        std::memset(&block, 0, sizeof block);
        block_ = block;
    }
    QString settings() const { return folders_.scratch() + QStringLiteral("/Mouse.ini"); }
    QString macro() const { return folders_.scratch() + QStringLiteral("/tap.macro"); }

    tx::test::TestFolders folders_;
    std::unique_ptr<MouseSettings> record_;
    MacroBlock block_{};
};

TEST_F(PendingChangesTest, ChangesSetANewStampAndOtherWritesKeepIt) {
    // The macro file exists before the loop, so the first macro case compares against a stamp read
    // from a real file; Keep creates it without marking it pending.
    ASSERT_TRUE(MacroFile::write(macro(), 0, 0, block_, Marker::Keep));
    const struct {
        const char* name;
        std::function<bool()> write;
        bool marks;
        bool macroFile;
    } cases[] = {
        {"save", [&] { return record_->save(settings()); }, true, false},
        {"profile group",
         [&] { return MouseSettings::saveProfileGroup(record_->groups[1], 1, settings()); }, true,
         false},
        {"report rate", [&] { return MouseSettings::writePollingRate(settings(), 3); }, true,
         false},
        {"macro", [&] { return MacroFile::write(macro(), 1, 2, block_); }, true, true},
        {"save of the mouse's content", [&] { return record_->save(settings(), Marker::Keep); },
         false, false},
        {"reload", [&] { return record_->reload(settings()); }, false, false},
        {"device flag", [&] { return MouseSettings::writeDevice(settings(), 1); }, false, false},
        {"click counts", [&] { return MouseSettings::writeClickCounts(settings(), 4, 5); }, false,
         false},
        {"macro read back", [&] { return MacroFile::write(macro(), 1, 0, block_, Marker::Keep); },
         false, true},
    };
    // The cases run in order on the same two files, so each "before" is whatever the earlier cases
    // left: "reload", for example, must keep the stamp that "report rate" set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.macroFile ? macro() : settings();
        const QString before = PendingChanges::stamp(path);
        ASSERT_TRUE(c.write());
        const QString after = PendingChanges::stamp(path);
        if (c.marks) {
            EXPECT_FALSE(after.isEmpty());
            // A non-empty stamp alone is not enough, because the earlier marking case already left
            // one; each change must replace it.
            EXPECT_NE(after, before) << "every change needs a stamp of its own";
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(PendingChangesTest, OnlyTheStampAnUploadReadIsCleared) {
    record_->dpi = 4;
    ASSERT_TRUE(record_->save(settings()));
    auto sent = std::make_unique<MouseSettings>();
    QString stamp;
    // The third argument receives the stamp read along with the content, as an upload would before
    // sending it to the mouse.
    sent->reload(settings(), -1, &stamp);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_EQ(sent->dpi, 4);

    // A change written while the upload ran: it must stay pending.
    record_->dpi = 5;
    ASSERT_TRUE(record_->save(settings()));
    // The second save replaced the stamp read above, so clearing with the old one fails and the
    // newer change stays marked.
    EXPECT_FALSE(PendingChanges::clearIfUnchanged(settings(), stamp));
    const QString newer = PendingChanges::stamp(settings());
    EXPECT_FALSE(newer.isEmpty());

    // Only the stamp that is current now clears the marker.
    EXPECT_TRUE(PendingChanges::clearIfUnchanged(settings(), newer));
    EXPECT_TRUE(PendingChanges::stamp(settings()).isEmpty());
    auto after = std::make_unique<MouseSettings>();
    after->reload(settings());
    EXPECT_EQ(after->dpi, 5) << "clearing the marker touches no setting";
}

TEST_F(PendingChangesTest, MacroStampIsReadWithItsContent) {
    MacroBlock block = block_;
    block.events[0] = MacroEvent::delay(100);
    ASSERT_TRUE(MacroFile::write(macro(), 1, 3, block));
    int count = 0;
    QString stamp;
    MacroBlock read = block_;
    ASSERT_TRUE(MacroFile::read(macro(), &count, nullptr, &read, &stamp));
    EXPECT_EQ(count, 1);
    // The stamp returned with the macro's content is the one in the file, so an upload of it can
    // clear it afterwards.
    EXPECT_EQ(stamp, PendingChanges::stamp(macro()));
    EXPECT_TRUE(PendingChanges::clearIfUnchanged(macro(), stamp));
    EXPECT_TRUE(PendingChanges::stamp(macro()).isEmpty());
}

// The Windows programs read only the sections they know: the marker is in
// one of its own, never among the settings or the macro's keys.
TEST_F(PendingChangesTest, MarkerStaysOutOfTheSectionsOthersRead) {
    ASSERT_TRUE(record_->save(settings()));
    ASSERT_TRUE(MacroFile::write(macro(), 0, 0, block_));
    for (const QString& path : {settings(), macro()}) {
        SCOPED_TRACE(path.toStdString());
        const ProfileFile file(path);
        EXPECT_FALSE(file.keyNames(QStringLiteral("Setting")).contains(PendingChanges::key()));
        // The marker's own section holds exactly one key, the marker.
        EXPECT_EQ(file.keyNames(PendingChanges::section()), QStringList{PendingChanges::key()});
    }
    // Group sections must not carry the marker either, not only the Setting section.
    EXPECT_FALSE(ProfileFile(settings())
                     .keyNames(MouseSettings::groupSection(0))
                     .contains(PendingChanges::key()));
}

}  // namespace
