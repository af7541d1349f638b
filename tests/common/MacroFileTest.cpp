// Macro files, the event encoding and the macro name list.
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace tx::common;

namespace {

// Fixture giving each test its own scratch folder through TestFolders. folder() ends in a slash
// because MacroFile::path appends the name and ".macro" straight onto it, as the path check below
// shows. settings() is the name-list file the MacroList cases share.
class MacroFileTest : public ::testing::Test {
protected:
    QString folder() const { return folders_.scratch() + u'/'; }
    QString settings() const { return folder() + QStringLiteral("Mouse.ini"); }
    // Zeroes every byte, padding included, so that bytes() comparisons between two blocks look
    // only at what the code under test wrote.
    static MacroBlock emptyBlock() {
        MacroBlock b;
        std::memset(&b, 0, sizeof b);
        return b;
    }
    // Raw view of the whole block, so a block read back can be compared with the one written, byte
    // for byte.
    static QByteArray bytes(const MacroBlock& b) {
        return QByteArray(reinterpret_cast<const char*>(&b), sizeof b);
    }

    tx::test::TestFolders folders_;
};

TEST_F(MacroFileTest, EventsEncodeAsDocumented) {
    struct Case {
        MacroEvent event;
        uint8_t expected[3];
    } cases[] = {
        {MacroEvent::key(0xE0, true), {0x84, 0xE0, 0}},
        {MacroEvent::key(0xE0, false), {0x04, 0xE0, 0}},
        {MacroEvent::button(4, true), {0x81, 4, 0}},
        {MacroEvent::delay(100), {0x06, 0x0A, 0}},
        {MacroEvent::delay(65530), {0x06, 0x99, 0x19}},
        {MacroEvent::delay(10000000), {0x06, 0xFF, 0xFF}},
        {MacroEvent::move(-10, 0), {0x02, 0xF6, 0}},
        {MacroEvent::move(0, 10), {0x02, 0, 0x0A}},
    };
    // Each event is compared by its first three bytes. The cases show the rules. A press sets 0x80
    // on the kind, so key 0x04 becomes 0x84. A delay is kept in steps of 10 ms, low byte first:
    // 65530 gives 6553 = 0x1999, stored as 0x99 0x19. A delay that is too long saturates at
    // 0xFFFF. A move stores each axis as a signed byte, so -10 is 0xF6.
    for (const Case& c : cases) {
        EXPECT_EQ(std::memcmp(&c.event, c.expected, 3), 0)
            << int(c.expected[0]) << " " << int(c.expected[1]);
    }
    // The accessors undo the encoding: the 10 ms steps scale back to 65530, dx reads as signed,
    // and baseKind drops the press bit.
    EXPECT_EQ(MacroEvent::delay(65530).delayMilliseconds(), 65530);
    EXPECT_EQ(MacroEvent::move(-10, 5).dx(), -10);
    EXPECT_EQ(MacroEvent::key(4, true).baseKind(), 4);
    EXPECT_TRUE(MacroEvent::key(4, true).pressed());
}

TEST_F(MacroFileTest, FileHoldsTheKeysInOrderAndTheBlockAsStructText) {
    MacroBlock block = emptyBlock();
    block.events[0] = MacroEvent::key(0xE0, true);
    block.events[1] = MacroEvent::delay(100);
    block.events[2] = MacroEvent::key(0xE0, false);
    const QString path = MacroFile::path(folder(), QStringLiteral("Ctrl tap"));
    ASSERT_EQ(path, folder() + "Ctrl tap.macro");
    // A key written before the macro must survive MacroFile::write, so the write has to merge into
    // the existing file rather than replace it.
    ASSERT_TRUE(ProfileFile(path).WriteString("Setting", "Keep", "me"));
    ASSERT_TRUE(MacroFile::write(path, 3, 2, block));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 0x84 + 0xE0 + 0x06 + 0x0A + 0x04 + 0xE0 = 0x258 -> checksum 0x58; the
    // pending-changes marker after it, in a section of its own.
    const QByteArray stamp = PendingChanges::stamp(path).toUtf8();
    ASSERT_FALSE(stamp.isEmpty());
    // The block is 60 three-byte events, 180 bytes, written as hex. That is the 9 bytes of the
    // three events, then 171 zero bytes, then the checksum byte: 362 hex digits in all.
    const QByteArray expected = "[Setting]\r\nKeep=me\r\nMacroFilePath=" + path.toUtf8() +
                                "\r\nCount=3\r\nLoopTime=2\r\nMacroSetting_0=84E000060A0004E000" +
                                QByteArray(171 * 2, '0') +
                                "58\r\n[TX90R4Linux]\r\nPending=" + stamp + "\r\n";
    EXPECT_EQ(f.readAll(), expected);

    int count = -1, loop = -1;
    MacroBlock back = emptyBlock();
    // Reading back must return the same count, loop time and block as were written.
    ASSERT_TRUE(MacroFile::read(path, &count, &loop, &back));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(loop, 2);
    EXPECT_EQ(bytes(back), bytes(block));
}

TEST_F(MacroFileTest, MissingOrDamagedFilesReadQuietly) {
    MacroBlock sentinel = emptyBlock();
    sentinel.events[0] = MacroEvent::delay(50);
    // Each case gives the file content and what read must report. Count and loop come from their
    // own keys even when the block is refused.
    struct Case {
        const char* name;
        QByteArray content;  // null: no file
        int count;
        int loop;
        bool eventsRead;
    } cases[] = {
        {"missing", QByteArray(), 0, 0, false},
        {"no block", "[Setting]\nCount=5\nLoopTime=7\n", 5, 7, false},
        {"bad checksum", "[Setting]\nCount=1\nMacroSetting_0=" + QByteArray(360, '0') + "01\n", 1,
         0, false},
        {"short block", "[Setting]\nMacroSetting_0=0000\n", 0, 0, false},
        {"count too large", "[Setting]\nCount=99\n", 60, 0, false},
        {"negative count", "[Setting]\nCount=-4\n", 0, 0, false},
        {"loop time too large", "[Setting]\nLoopTime=300\n", 0, 255, false},
        {"loop time 256", "[Setting]\nLoopTime=256\n", 0, 255, false},
        {"negative loop time", "[Setting]\nLoopTime=-1\n", 0, 0, false},
        {"good", "[Setting]\nCount=1\nMacroSetting_0=" + QByteArray(362, '0') + "\n", 1, 0, true},
    };
    // The cases show the clamping: count 99 becomes 60, loop time 300 or 256 becomes 255, and
    // negatives become 0. A block whose checksum does not match is refused: 360 zero digits sum to
    // 0 but end in 01. The good case has 362 zeros, so it carries a matching checksum of 00. A
    // block too short is refused as well.
    for (const Case& c : cases) {
        const QString path = folder() + c.name + ".macro";
        if (!c.content.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Outputs start at -1 and the block at a sentinel. That way the test sees read overwrite
        // count and loop in every case, and leave the block alone whenever it returns false.
        int count = -1, loop = -1;
        MacroBlock block = sentinel;
        EXPECT_EQ(MacroFile::read(path, &count, &loop, &block), c.eventsRead) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(loop, c.loop) << c.name;
        if (!c.eventsRead) {
            EXPECT_EQ(bytes(block), bytes(sentinel)) << c.name << ": block must stay";
        }
    }
}

// readBackCount counts the leading events up to the first slot that is all zero or all 0xFF. A
// full block of presses gives 60. Erasing slot 5 gives 5, and an earlier zero slot 2 wins with 2.
TEST_F(MacroFileTest, ReadBackCountStopsAtAnEmptyOrErasedSlot) {
    MacroBlock block = emptyBlock();
    EXPECT_EQ(block.readBackCount(), 0);
    for (MacroEvent& e : block.events) {
        e = MacroEvent::key(4, true);
    }
    EXPECT_EQ(block.readBackCount(), 60);
    block.events[5] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(block.readBackCount(), 5);
    block.events[2] = {0, 0, 0};
    EXPECT_EQ(block.readBackCount(), 2);
}

TEST_F(MacroFileTest, NamesThatWouldLeaveTheFolderOrReadBackOtherwiseAreRefused) {
    using C = MacroFile::NameCheck;
    struct Case {
        QString name;
        C check;
    } cases[] = {
        {"Macro1", C::Ok},
        {"a..b", C::Ok},
        {QStringLiteral("\u00e9t\u00e9 \u4e2d"), C::Ok},
        {"", C::Empty},
        {"..", C::DotName},
        {".", C::DotName},
        {"../evil", C::PathSeparator},
        {"a/b", C::PathSeparator},
        {"..\\evil", C::PathSeparator},
        {"line\nbreak", C::ControlCharacter},
        {" lead", C::SurroundingBlanks},
        {"trail ", C::SurroundingBlanks},
        {"\"quoted\"", C::SurroundingQuotes},
        {"say \"hi\"", C::Ok},
        {"\"open", C::Ok},
        {"\"", C::Ok},
    };
    // Only "." and ".." as whole names are dot names, so "a..b" passes, and both slash kinds count
    // as separators. Quotes are refused only when they both open and close the name, so a lone
    // quote or one inside passes. For every refused name, path returns empty and describe gives a
    // non-empty reason.
    for (const Case& c : cases) {
        EXPECT_EQ(MacroFile::checkName(c.name), c.check) << c.name.toStdString();
        EXPECT_EQ(MacroFile::path(folder(), c.name).isEmpty(), c.check != C::Ok);
        EXPECT_EQ(MacroFile::describe(c.check).isEmpty(), c.check == C::Ok);
    }
    // MacroList::add applies the same name check, so refused names leave the list empty.
    EXPECT_FALSE(MacroList(settings()).add("../x"));
    EXPECT_FALSE(MacroList(settings()).add(" x"));
    EXPECT_TRUE(MacroList(settings()).names().isEmpty());
}

TEST_F(MacroFileTest, NewNameSkipsExistingFiles) {
    ASSERT_TRUE(MacroFile::write(MacroFile::path(folder(), "New Macro1"), 0, 0, emptyBlock()));
    ASSERT_TRUE(MacroFile::write(MacroFile::path(folder(), "New Macro2"), 0, 0, emptyBlock()));
    ASSERT_TRUE(MacroFile::write(MacroFile::path(folder(), "New Macro4"), 0, 0, emptyBlock()));
    // newName takes the lowest free number after the base: files 1, 2 and 4 exist, so the answer
    // is 3. Listed names count as taken too, so with 3 and 5 listed and 4 on disk the answer is 6.
    EXPECT_EQ(MacroFile::newName(folder(), "New Macro"), QStringLiteral("New Macro3"));
    // A base that fails the name check gives no name at all.
    EXPECT_EQ(MacroFile::newName(folder(), "x/"), QString());
    // A listed name whose file is missing belongs to another macro.
    EXPECT_EQ(MacroFile::newName(folder(), "New Macro", {"New Macro3", "New Macro5"}),
              QStringLiteral("New Macro6"));
}

TEST_F(MacroFileTest, WritingEventsKeepsTheOtherKeys) {
    const QString path = MacroFile::path(folder(), "kept");
    ASSERT_TRUE(MacroFile::write(path, 0, 9, emptyBlock()));
    ProfileFile(path).WriteString("Setting", "Note", "mine");
    MacroBlock block = emptyBlock();
    block.events[0] = MacroEvent::key(4, true);
    // writeEvents replaces only the count and the block. LoopTime 9 from the first write and the
    // hand-written Note key both stay.
    ASSERT_TRUE(MacroFile::writeEvents(path, 1, block));
    int count = 0, loop = 0;
    MacroBlock read = emptyBlock();
    ASSERT_TRUE(MacroFile::read(path, &count, &loop, &read));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(loop, 9);
    EXPECT_EQ(bytes(read), bytes(block));
    EXPECT_EQ(ProfileFile(path).GetString("Setting", "Note"), QStringLiteral("mine"));
}

TEST_F(MacroFileTest, NameListOperations) {
    MacroList list(settings());
    EXPECT_EQ(list.find("a"), -1);
    ASSERT_TRUE(list.add("a"));
    ASSERT_TRUE(list.add("b"));
    ASSERT_TRUE(list.add("a"));  // duplicates are not checked
    // find returns the first key that holds the name.
    EXPECT_EQ(list.find("a"), 0);
    EXPECT_EQ(list.find("A"), -1) << "case-sensitive";
    // remove empties every key holding the name, here keys 0 and 2, which leaves b at key 1.
    ASSERT_TRUE(list.remove("a"));
    EXPECT_EQ(list.nameAt(0), QString());
    EXPECT_EQ(list.nameAt(2), QString()) << "both keys holding the name are emptied";
    EXPECT_EQ(list.names(), QStringList{"b"});
    EXPECT_EQ(list.find("b"), 1);
    // add fills the lowest empty key, so c takes key 0, ahead of b.
    ASSERT_TRUE(list.add("c"));
    EXPECT_EQ(list.nameAt(0), QStringLiteral("c")) << "first free key";
    EXPECT_EQ(list.names(), (QStringList{"c", "b"}));

    // Setting keys 0 to 19 fills the list. After that add refuses, setName(20) is out of range and
    // nameAt(-1) is empty.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(list.setName(i, QStringLiteral("m%1").arg(i)));
    }
    QFile f(settings());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray full = f.readAll();
    f.close();
    // A refused add on a full list must leave the file byte-identical to the copy taken before it.
    EXPECT_FALSE(list.add("extra"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), full) << "a full list writes nothing";
    EXPECT_FALSE(list.setName(20, "x"));
    EXPECT_EQ(list.nameAt(-1), QString());
}

TEST_F(MacroFileTest, RenameKeepsTheMacrosNumber) {
    MacroList list(settings());
    ASSERT_TRUE(list.setName(1, "b"));
    ASSERT_TRUE(list.setName(2, "c"));
    // rename writes the new name into the key the old one held, key 2, not the first free key 0. A
    // missing old name or an invalid new name is refused and leaves the list as it was.
    ASSERT_TRUE(list.rename("c", "renamed"));
    EXPECT_EQ(list.find("renamed"), 2) << "not the first free key 0";
    EXPECT_EQ(list.names(), (QStringList{"b", "renamed"}));
    EXPECT_FALSE(list.rename("missing", "x"));
    EXPECT_FALSE(list.rename("b", "a/b"));
    EXPECT_EQ(list.nameAt(1), QStringLiteral("b"));
}

TEST_F(MacroFileTest, AddsFromManyThreadsTakeDifferentKeys) {
    // Finding the free key and writing it is one locked step: two writers
    // that both found key n free would leave only one of their names.
    constexpr int kThreads = 4;
    // Each thread adds an equal share, so together they ask for exactly kMaxMacros names. Every
    // add must succeed and every name must end up in the file.
    constexpr int kEach = MacroList::kMaxMacros / kThreads;
    // Five rounds, each from an empty file, give a race several chances to show.
    for (int round = 0; round < 5; ++round) {
        QFile::remove(settings());
        std::vector<std::thread> threads;
        std::atomic<int> added{0};
        for (int t = 0; t < kThreads; ++t) {
            // Each thread has its own MacroList on the same file, so only the locking inside add
            // keeps the keys apart.
            threads.emplace_back([&, t] {
                MacroList list(settings());
                for (int i = 0; i < kEach; ++i) {
                    added += list.add(QStringLiteral("t%1m%2").arg(t).arg(i)) ? 1 : 0;
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        ASSERT_EQ(added.load(), MacroList::kMaxMacros);
        ASSERT_EQ(MacroList(settings()).names().size(), MacroList::kMaxMacros) << round;
    }
}

}  // namespace
