// Readers and writers of Mouse.ini against other programs: an editor saving
// in place, versions that share an identity on a coarse file system, a file
// cut short, the defaults put in place, and a save that fails.
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"
#include "common/UserSettingsFile.h"
#include "platform/DeadlineClock.h"
#include "platform/FileIdentity.h"

#include "TestFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

using namespace tx::common;
using tx::platform::DeadlineClock;
using tx::platform::FileIdentity;

namespace {

QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The reads' clock: never sleeps; each wait runs `step` (what another
// program does meanwhile) and is counted.
class StepClock : public DeadlineClock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override {
        ++waits;
        now_ = std::max(now_, deadline);
        if (step) {
            step();
        }
    }
    std::function<void()> step;
    int waits = 0;

private:
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

// An editor that saves in place as nano does: the file truncated, then
// written on the same inode in chunks, one chunk per step.
class InPlaceEditor {
public:
    InPlaceEditor(const QString& path, QByteArray bytes, qsizetype chunk)
        : bytes_(std::move(bytes)), chunk_(chunk) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    ~InPlaceEditor() { ::close(fd_); }
    bool step() {
        const qsizetype n = std::min(chunk_, bytes_.size() - written_);
        if (fd_ < 0 || n <= 0) {
            return false;
        }
        const bool ok = ::write(fd_, bytes_.constData() + written_, size_t(n)) == n;
        written_ += n;
        return ok;
    }
    bool done() const { return written_ == bytes_.size(); }

private:
    QByteArray bytes_;
    qsizetype chunk_;
    qsizetype written_ = 0;
    int fd_ = -1;
};

class FileRacesTest : public ::testing::Test {
protected:
    void SetUp() override { ProfileStore::setClock(&clock); }
    void TearDown() override {
        ProfileStore::setClock(nullptr);
        ProfileStore::setIdentityOf(nullptr);
    }
    QString path() const { return folders.scratch() + QStringLiteral("/Mouse.ini"); }
    // A full settings file whose button 4 of profile 3 plays a macro.
    QByteArray userFile() {
        auto s = std::make_unique<MouseSettings>();
        s->setShippedDefaults();
        s->groups[2].buttons[3].setMacro(QStringLiteral("Mine"));
        s->ledColor = 0x123456;
        EXPECT_TRUE(s->save(path()));
        return contents(path());
    }

    tx::test::TestFolders folders;
    StepClock clock;
};

TEST_F(FileRacesTest, AReadWaitsForAnEditorSavingInPlace) {
    const QByteArray saved = userFile();
    ASSERT_GT(saved.size(), 4 * 4096);
    ASSERT_LT(saved.size(), 20 * 4096);  // fewer chunks than a reader waits for
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache on" : "cache off");
        ProfileFile::setCacheEnabled(cached);
        // The editor has truncated the file and written its first chunk
        // when the reader comes; it writes one more chunk at each wait.
        InPlaceEditor editor(path(), saved, 4096);
        ASSERT_TRUE(editor.step());
        clock.waits = 0;
        clock.step = [&] { editor.step(); };
        auto s = std::make_unique<MouseSettings>();
        s->reload(path());
        clock.step = nullptr;
        EXPECT_TRUE(editor.done());
        EXPECT_GT(clock.waits, 0);
        // Neither completed with placeholders nor replaced under the editor.
        EXPECT_EQ(contents(path()), saved);
        EXPECT_EQ(s->groups[2].buttons[3].macro(), QStringLiteral("Mine"));
        EXPECT_EQ(s->ledColor, 0x123456);
        EXPECT_FALSE(QFile::exists(UserSettingsFile::damagedPath(path())));
    }
    ProfileFile::setCacheEnabled(true);
}

TEST_F(FileRacesTest, AWriteNeverCutsShortAFileAnEditorKeepsWriting) {
    const QByteArray saved = userFile();
    InPlaceEditor editor(path(), saved, 64);  // far more chunks than a reader waits
    ASSERT_TRUE(editor.step());
    clock.step = [&] { editor.step(); };
    EXPECT_FALSE(ProfileFile(path()).WriteInt(QStringLiteral("Setting"), QStringLiteral("Dpi"), 3));
    clock.step = nullptr;
    while (editor.step()) {
    }
    EXPECT_EQ(contents(path()), saved);
    // Once the editor is done, the write goes in.
    EXPECT_TRUE(ProfileFile(path()).WriteInt(QStringLiteral("Setting"), QStringLiteral("Dpi"), 3));
}

// A file system with one-second times that gives the next new file the inode
// just freed: two versions of equal size written within one second share
// their identity.
FileIdentity coarseIdentity(const struct stat& st) {
    FileIdentity id = FileIdentity::of(st);
    id.inode = 1;
    id.modified.tv_nsec = 0;
    id.changed.tv_nsec = 0;
    id.changed.tv_sec = id.modified.tv_sec;
    return id;
}

TEST_F(FileRacesTest, TheCacheTellsVersionsThatShareAnIdentityByTheirBytes) {
    ProfileStore::setIdentityOf(&coarseIdentity);
    const QString file = path();
    // Another program replaces the file by rename with text of the same size.
    const auto replaceByRename = [&](const QByteArray& text) {
        const QString temp = file + QStringLiteral(".other");
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_EQ(
            ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()), 0);
    };
    for (int round = 0; round < 3; ++round) {
        replaceByRename("[Setting]\r\nLedColor=111\r\n");
        EXPECT_EQ(ProfileFile(file).GetInt("Setting", "LedColor", 0), 111);
        replaceByRename("[Setting]\r\nLedColor=222\r\n");
        EXPECT_EQ(ProfileFile(file).GetInt("Setting", "LedColor", 0), 222);
        // A write starts from the version now in place, too.
        replaceByRename("[Setting]\r\nLedColor=333\r\n");
        ASSERT_TRUE(ProfileFile(file).WriteInt("Setting", "Dpi", 1));
        EXPECT_EQ(ProfileFile(file).GetInt("Setting", "LedColor", 0), 333);
        QFile::remove(file);
    }
}

TEST_F(FileRacesTest, AFileCutShortIsKeptAsideNotFilledIn) {
    const QByteArray saved = userFile();
    const qsizetype group1 = saved.indexOf("[GROUP1]");
    const qsizetype group3 = saved.indexOf("[GROUP3]");
    ASSERT_GT(group1, 0);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool completed;
    } cases[] = {
        {"cut after GROUP", saved.left(group1), false},
        {"cut inside GROUP3", saved.left(group3 + 200), false},
        {"only the Setting section", QByteArray("[Setting]\r\nLedColor=5\r\n"), true},
        {"only one group", QByteArray("[GROUP3]\r\nDPI=2\r\n"), true},
        {"a setting and one profile's links",
         QByteArray("[Setting]\r\nTrayEnabled=0\r\n[GROUP2]\r\nName=Game\r\nExe=game\r\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(UserSettingsFile::damagedPath(path()));
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto s = std::make_unique<MouseSettings>();
        EXPECT_EQ(s->reload(path()), c.completed);
        if (c.completed) {
            EXPECT_GT(contents(path()).size(), c.bytes.size());
            EXPECT_FALSE(QFile::exists(UserSettingsFile::damagedPath(path())));
        } else {
            EXPECT_EQ(contents(path()), c.bytes);
            EXPECT_EQ(contents(UserSettingsFile::damagedPath(path())), c.bytes);
            // What is there is still read.
            EXPECT_EQ(s->ledColor, 0x123456);
        }
    }
}

TEST_F(FileRacesTest, TheDefaultsArePutInPlaceAsOneFlushedWholeFile) {
    const QString shipped = folders.scratch() + QStringLiteral("/Shipped.ini");
    {
        auto defaults = std::make_unique<MouseSettings>();
        defaults->setShippedDefaults();
        ASSERT_TRUE(defaults->save(shipped));
    }
    ProfileFile::setCacheEnabled(false);
    for (const QByteArray& before : {QByteArray(), QByteArray("\0\0\0", 3)}) {
        QFile::remove(path());
        if (!before.isNull()) {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        UserSettingsFile::prepare(path(), shipped);
        EXPECT_EQ(contents(path()), contents(shipped));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        // Written whole by the suite's writer: a reader takes it at once.
        clock.waits = 0;
        EXPECT_EQ(ProfileFile(path()).GetInt("Setting", "TrayEnabled", -1), 1);
        EXPECT_EQ(clock.waits, 0);
        // No temporary left behind.
        EXPECT_TRUE(QDir(folders.scratch())
                        .entryList(QDir::Files | QDir::Hidden | QDir::System)
                        .filter(QStringLiteral("tmp"))
                        .isEmpty());
        QFile::remove(UserSettingsFile::damagedPath(path()));
    }
    ProfileFile::setCacheEnabled(true);
}

TEST_F(FileRacesTest, AFailedSaveAllIsSavedByTheNextSave) {
    userFile();
    MouseConfig config(path());
    config.reload();
    config.record().ledColor = 0x654321;
    {
        // Every write fails while a folder stands at the writer's temporary
        // name, as on a full disk, for root too.
        const QString blocker = folders.scratch() + QStringLiteral("/.Mouse.ini.tx90r4-tmp");
        ASSERT_TRUE(QDir().mkpath(blocker + QStringLiteral("/inside")));
        EXPECT_FALSE(config.saveAll().saved);
        QDir(blocker).removeRecursively();
    }
    EXPECT_NE(config.baseline().ledColor, 0x654321);
    ASSERT_TRUE(config.saveChanges());
    EXPECT_EQ(ProfileFile(path()).GetInt("Setting", "LedColor", 0), 0x654321);
}

}  // namespace
