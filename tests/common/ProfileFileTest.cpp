// The private-profile reader and writer: byte-exact struct text, the INI
// rules of the Windows side, encodings kept on rewrite, grouped writes.
#include "common/ProfileFile.h"

#include "common/IniDocument.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MouseConfig.h"
#include "common/ProfileLinks.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using tx::common::ProfileFile;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("test.ini")) const {
        return folders_.scratch() + u'/' + name;
    }
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray get(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray utf16le(const QString& text) {
        QByteArray out("\xFF\xFE", 2);
        for (QChar c : text) {
            out += char(c.unicode() & 0xFF);
            out += char(c.unicode() >> 8);
        }
        return out;
    }

    tx::test::TestFolders folders_;
};

TEST_F(ProfileFileTest, StructTextIsUpperCaseHexPlusChecksum) {
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF, 0x00, 0x7F};
    // 0x01 + 0xAB + 0xFF + 0x7F = 0x22A -> checksum 0x2A
    EXPECT_EQ(ProfileFile::encodeStruct(bytes, sizeof bytes), QStringLiteral("01ABFF007F2A"));
    EXPECT_EQ(ProfileFile::encodeStruct(bytes, 0), QStringLiteral("00"));

    ProfileFile file(path());
    ASSERT_TRUE(file.WriteStruct("S", "K", bytes, sizeof bytes));
    EXPECT_EQ(get(path()), QByteArray("[S]\r\nK=01ABFF007F2A\r\n"));
}

TEST_F(ProfileFileTest, StructReadNeedsExactLengthAndChecksum) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"01ABFF007F2A", true},
        {"01abff007f2a", true},   // lower case is read too
        {"01ABFF007F2B", false},  // checksum
        {"01ABFF007F", false},    // no checksum
        {"01ABFF007F2A00", false},
        {"01ABFG007F2A", false},  // not hex
        {"", false},
    };
    for (const Case& c : cases) {
        uint8_t buffer[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(ProfileFile::decodeStruct(QString::fromLatin1(c.text), buffer, 5), c.ok)
            << c.text;
        if (c.ok) {
            EXPECT_EQ(buffer[1], 0xAB);
        } else {
            EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), std::vector<uint8_t>(5, 9))
                << "a failed read must leave the buffer: " << c.text;
        }
    }
}

TEST_F(ProfileFileTest, IntegersReadLikeTheWindowsSide) {
    put(path(),
        "[S]\r\na=-1\r\nb= 42 \r\nc=0x1F\r\nd=abc\r\ne=12abc\r\nf=\r\ng=4294967295\r\n"
        "h=\"7\"\r\ni=+3\r\n");
    ProfileFile file(path());
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", -1}, {"b", 42}, {"c", 31}, {"d", 0}, {"e", 12},
                 {"f", 55}, {"g", -1}, {"h", 7},  {"i", 3}, {"missing", 55}};
    for (const Case& c : cases) {
        EXPECT_EQ(file.GetInt("S", c.key, 55), c.expected) << c.key;
    }
    EXPECT_EQ(file.GetInt("Nope", "a", -7), -7);
    ASSERT_TRUE(file.WriteInt("S", "n", -1));
    EXPECT_TRUE(get(path()).contains("\r\nn=-1\r\n"));
}

TEST_F(ProfileFileTest, NamesValuesAndCommentsFollowTheIniRules) {
    put(path(),
        "; leading comment\n"
        "[Setting]\n"
        "  Name  =  \"  quoted  \"  \n"
        "; Count=99\n"
        "Count=3\n"
        "count=4\n"
        "NoValue\n"
        "\n"
        "[setting]\n"
        "Other=1\n");
    ProfileFile file(path());
    EXPECT_EQ(file.GetString("SETTING", "name"), QStringLiteral("  quoted  "));
    EXPECT_EQ(file.GetInt("setting", "COUNT", 0), 3) << "first of duplicate keys wins";
    EXPECT_EQ(file.GetString("Setting", "NoValue", "x"), QString());
    EXPECT_EQ(file.GetInt("Setting", "Other", 0), 0) << "only the first section is searched";
    EXPECT_EQ(file.sectionNames(), (QStringList{"Setting", "setting"}));
    EXPECT_EQ(file.keyNames("setting"), (QStringList{"Name", "Count", "count", "NoValue"}));
    EXPECT_EQ(file.GetString("Setting", "missing", "def"), QStringLiteral("def"));

    // An existing key is replaced in place, a new key goes after the section's
    // last key, a new section at the end; everything else stays.
    ASSERT_TRUE(file.WriteInt("SETTING", "count", 8));
    ASSERT_TRUE(file.WriteString("Setting", "Added", "v"));
    ASSERT_TRUE(file.WriteString("New", "k", "w"));
    EXPECT_EQ(get(path()), QByteArray("; leading comment\n"
                                      "[Setting]\n"
                                      "  Name  =  \"  quoted  \"  \n"
                                      "; Count=99\n"
                                      "Count=8\n"
                                      "count=4\n"
                                      "NoValue\n"
                                      "Added=v\n"
                                      "\n"
                                      "[setting]\n"
                                      "Other=1\n"
                                      "[New]\n"
                                      "k=w\n"));
}

TEST_F(ProfileFileTest, WriterReadsWhatAFreshReaderReads) {
    // A value written with blanks or quotes at its ends is found as it was
    // written, both by the program that wrote it (from its parsed copy or its
    // group) and by another program reading the file afresh; a name with
    // blanks around it is the trimmed name for both.
    const QString texts[] = {" pad ", "\"quoted\"", "  \" both \"  ", "\"", "\t"};
    for (bool grouped : {false, true}) {
        for (const QString& text : texts) {
            const QString name = QStringLiteral("%1 %2").arg(grouped).arg(text);
            ProfileFile writer(path());
            if (grouped) {
                writer.beginGroup();
            }
            ASSERT_TRUE(writer.WriteString("MACRO_LIST", " 0 ", text)) << qPrintable(name);
            ASSERT_TRUE(writer.WriteString(" Other ", "k", "v"));
            const QString written = writer.GetString("MACRO_LIST", "0", "none");
            const QString other = writer.GetString("Other", "k", "none");
            ASSERT_TRUE(writer.endGroup());
            ProfileFile::setCacheEnabled(false);
            const ProfileFile fresh(path());
            EXPECT_EQ(written, text) << qPrintable(name);
            EXPECT_EQ(fresh.GetString("MACRO_LIST", "0", "none"), text) << qPrintable(name);
            EXPECT_EQ(other, fresh.GetString("Other", "k", "none")) << qPrintable(name);
            EXPECT_EQ(fresh.keyNames("MACRO_LIST"), QStringList{"0"}) << qPrintable(name);
            ProfileFile::setCacheEnabled(true);
            EXPECT_EQ(writer.GetString("MACRO_LIST", "0", "none"), written) << qPrintable(name);
        }
    }
    // One pair of quotes more, which the Windows side takes off as well.
    ASSERT_TRUE(ProfileFile(path()).WriteString("S", "k", " pad "));
    EXPECT_TRUE(get(path()).contains("k=\" pad \"\r\n"));
}

TEST_F(ProfileFileTest, LongStringsAreCutAt4095Characters) {
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteString("S", "long", QString(5000, u'x')));
    EXPECT_EQ(file.GetString("S", "long").size(), 4095);
}

TEST_F(ProfileFileTest, WritesThatWouldChangeOtherKeysAreRefused) {
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteString("S", "a", "1"));
    const QByteArray before = get(path());
    EXPECT_FALSE(file.WriteString("S", "a", "x\r\n[S]\r\nb=2"));
    EXPECT_FALSE(file.WriteString("S", "b=c", "1"));
    EXPECT_FALSE(file.WriteString("S]x", "b", "1"));
    EXPECT_FALSE(file.WriteString("S", "[T]", "1"));
    EXPECT_FALSE(file.WriteString("", "b", "1"));
    EXPECT_EQ(get(path()), before);
}

TEST_F(ProfileFileTest, Utf16FileWithOddSpacingLoadsAndKeepsItsEncoding) {
    const QString text = QStringLiteral(
        "[setting]\r\n"
        "   profile   =   2   \r\n"
        "NAME= Caf\u00e9 \u4e2d\u6587 \r\n"
        "\r\n"
        "[Group1]\r\n"
        "  dpi=4\r\n");
    put(path(), utf16le(text));
    ProfileFile file(path());
    EXPECT_EQ(file.GetInt("Setting", "Profile", -1), 2);
    EXPECT_EQ(file.GetString("SETTING", "name"), QStringLiteral("Caf\u00e9 \u4e2d\u6587"));
    EXPECT_EQ(file.GetInt("GROUP1", "DPI", -1), 4);

    ASSERT_TRUE(file.WriteInt("Setting", "Profile", 3));
    QString expected = text;
    expected.replace(QStringLiteral("   profile   =   2   "), QStringLiteral("profile=3"));
    EXPECT_EQ(get(path()), utf16le(expected));
}

TEST_F(ProfileFileTest, EncodingsAndLineEndingsAreKept) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        // Without a mark a Windows program reads its code page: non-ASCII
        // text makes a new or ASCII-only file UTF-16 with a mark.
        {"new file: UTF-16LE, CRLF", QByteArray(), utf16le(QStringLiteral("[S]\r\nk=\u00e9\r\n"))},
        {"ASCII-only, LF", QByteArray("[S]\nk=1\n"), utf16le(QStringLiteral("[S]\nk=\u00e9\n"))},
        {"UTF-8 with BOM, LF", QByteArray("\xEF\xBB\xBF[S]\nk=1\n"),
         QByteArray("\xEF\xBB\xBF[S]\nk=\xC3\xA9\n")},
        {"code page", QByteArray("[S]\r\nx=\xE9\x80\r\nk=1\r\n"),
         QByteArray("[S]\r\nx=\xE9\x80\r\nk=\xE9\r\n")},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromLatin1(c.name).left(4) + ".ini");
        if (!c.before.isNull()) {
            put(file, c.before);
        }
        ASSERT_TRUE(ProfileFile(file).WriteString("S", "k", QStringLiteral("\u00e9"))) << c.name;
        EXPECT_EQ(get(file), c.after) << c.name;
    }
    // The code page value read back as the Windows side would.
    EXPECT_EQ(ProfileFile(path("code.ini")).GetString("S", "x"), QStringLiteral("\u00e9\u20ac"));
}

// Non-ASCII text from each of the suite's writers, into each kind of file
// the Windows programs share with it: our reader and a Windows program's
// (UTF-16 after a mark, else its code page) read the same text back.
TEST_F(ProfileFileTest, NonAsciiTextReadsTheSameInAWindowsProgram) {
    using namespace tx::common;
    const QString text = QStringLiteral("Gr\u00f6\u00dfe");
    const QString link = QStringLiteral("/home/user/Spiele/") + text;
    struct Writer {
        const char* name;
        QString fileName;
        std::function<bool(const QString& file)> write;
        QString section, key, value;
    };
    const QString exported = path(text + QStringLiteral(".macro"));
    const Writer writers[] = {
        {"link", QStringLiteral("Mouse.ini"),
         [&](const QString& f) { return ProfileLinks::write(f, 1, link); },
         QStringLiteral("GROUP1"), QStringLiteral("Exe"), link},
        {"macro name", QStringLiteral("Mouse.ini"),
         [&](const QString& f) { return MacroList(f).add(text); }, QStringLiteral("MACRO_LIST"),
         QStringLiteral("0"), text},
        {"profile name", QStringLiteral("Mouse.ini"),
         [&](const QString& f) {
             // The name of the imported file, written after the import.
             const QString prof = path(text + QStringLiteral(".prof"));
             auto shipped = std::make_unique<MouseSettings>();
             shipped->setShippedDefaults();
             return shipped->save(prof, PendingChanges::Marker::Keep) &&
                    !MouseConfig(f).importProfile(prof).refused();
         },
         QStringLiteral("Setting"), QStringLiteral("ProfileName"), text},
        // An exported macro names the path it was written to.
        {"macro export", text + QStringLiteral(".macro"),
         [](const QString& f) {
             return MacroFile::write(f, 0, 0, MacroBlock{}, PendingChanges::Marker::Keep);
         },
         QStringLiteral("Setting"), QStringLiteral("MacroFilePath"), exported},
    };
    struct Kind {
        const char* name;
        QByteArray before;  // empty: no file
        bool markAfter;     // UTF-16LE with its mark afterwards, else the code page
    };
    const Kind kinds[] = {
        {"new", QByteArray(), true},
        {"ASCII-only", QByteArray("[Setting]\r\nKeep=cafe\r\n"), true},
        {"UTF-16", utf16le(QStringLiteral("[Setting]\r\nKeep=caf\u00e9\r\n")), true},
        {"code page", QByteArray("[Setting]\r\nKeep=caf\xE9\r\n"), false},
    };
    // What a Windows program reads: UTF-16 after its mark, else its code page.
    const auto windowsReads = [](const QByteArray& bytes, const QString& section,
                                 const QString& key) {
        const bool marked = bytes.startsWith("\xFF\xFE");
        const QString decoded = tx::xml::TextCodec::decodeAs(
            bytes, marked ? tx::xml::TextEncoding::Utf16Le : tx::xml::TextEncoding::CodePage);
        const IniDocument doc =
            IniDocument::parse(tx::xml::TextCodec::encode(decoded, tx::xml::TextEncoding::Utf16Le));
        const QString* value = doc.value(section, key);
        return value ? *value : QString();
    };
    for (const Writer& w : writers) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(w.name) + ", " + k.name);
            const QString file = path(w.fileName);
            QFile::remove(file);
            if (!k.before.isEmpty()) {
                put(file, k.before);
            }
            const QString kept = ProfileFile(file).GetString("Setting", "Keep");
            ASSERT_TRUE(w.write(file));
            const QByteArray bytes = get(file);
            EXPECT_EQ(bytes.startsWith("\xFF\xFE"), k.markAfter);
            EXPECT_EQ(ProfileFile(file).GetString(w.section, w.key), w.value);
            EXPECT_EQ(windowsReads(bytes, w.section, w.key), w.value);
            EXPECT_EQ(windowsReads(bytes, "Setting", "Keep"), kept);
        }
    }
}

TEST_F(ProfileFileTest, CodePageFileBecomesUtf16RatherThanLoseCharacters) {
    put(path(), QByteArray("[S]\r\na=\xE9\r\n"));
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteString("S", "name", QStringLiteral("\u4e2d")));
    EXPECT_EQ(get(path()), utf16le(QStringLiteral("[S]\r\na=\u00e9\r\nname=\u4e2d\r\n")));
    EXPECT_EQ(file.GetString("S", "a"), QStringLiteral("\u00e9"));
}

TEST_F(ProfileFileTest, OnlyTheFileStartsWithAByteOrderMark) {
    // A U+FEFF after the mark, or at the start of any later line, is a
    // character of its line, on every rewrite: a line "\uFEFF[T]" must not
    // turn into a section "T". (A file without a mark holding it is written
    // as UTF-16 with a mark, as any non-ASCII text.)
    const auto utf8 = [](const QString& text) { return text.toUtf8(); };
    const auto utf8Marked = [](const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); };
    const auto marked16 = [&](const QString& t) { return utf16le(t); };
    const struct {
        const char* name;
        std::function<QByteArray(const QString&)> encode, written;
        QString before;  // the file's lines ahead of "k=1"
    } cases[] = {
        {"UTF-16LE", marked16, marked16, QStringLiteral("\ufeff[T]\r\n[S]\r\n")},
        {"UTF-8 with mark", utf8Marked, utf8Marked, QStringLiteral("\ufeff[T]\r\n[S]\r\n")},
        {"UTF-8, later line", utf8, marked16, QStringLiteral("[S]\r\n\ufeff[T]\r\n\ufeffj=2\r\n")},
    };
    for (const auto& c : cases) {
        put(path(), c.encode(c.before + "k=1\r\n"));
        ProfileFile file(path());
        for (int rewrite = 0; rewrite < 2; ++rewrite) {
            ASSERT_TRUE(file.WriteInt("S", "n", rewrite));
            EXPECT_EQ(get(path()),
                      c.written(c.before + QStringLiteral("k=1\r\nn=%1\r\n").arg(rewrite)))
                << c.name;
            EXPECT_FALSE(file.sectionNames().contains(QStringLiteral("T"))) << c.name;
        }
    }
}

TEST_F(ProfileFileTest, GroupCommitsOnceAndReadsItsOwnWrites) {
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteInt("S", "a", 1));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);

    file.beginGroup();
    for (int i = 0; i < 50; ++i) {
        file.WriteInt("S", QString::number(i), i);
    }
    EXPECT_EQ(file.GetInt("S", "49", -1), 49);
    EXPECT_EQ(ProfileFile(path()).GetInt("S", "49", -1), -1) << "nothing written before the end";
    // Another writer meanwhile: its key must survive the group's commit.
    ASSERT_TRUE(ProfileFile(path()).WriteInt("S", "other", 7));
    ASSERT_TRUE(file.endGroup());

    ProfileFile reader(path());
    EXPECT_EQ(reader.GetInt("S", "other", -1), 7);
    EXPECT_EQ(reader.GetInt("S", "0", -1), 0);
    EXPECT_EQ(reader.keyNames("S").size(), 52);
}

TEST_F(ProfileFileTest, UnchangedContentIsNotRewritten) {
    ProfileFile file(path());
    ASSERT_TRUE(file.WriteInt("S", "a", 1));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    ASSERT_TRUE(file.WriteInt("S", "a", 1));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// A write that follows one of our own starts from the copy it kept, unless
// another writer changed the file meanwhile: then from the file as it is, so
// that writer's values stay. A write that changes nothing leaves the file
// alone, even one whose own text we would write differently.
TEST_F(ProfileFileTest, WritesStartFromTheFileAsAnotherWriterLeftIt) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> otherWriter;  // between our two writes
        QByteArray expected;
    };
    const auto replaced = [](const QString& file) {
        put(file + ".new", "[S]\r\na=1\r\nz=9\r\n");
        ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData());
    };
    const auto editedInPlace = [](const QString& file) { put(file, "[S]\r\na=1\r\nother=22\r\n"); };
    const std::vector<Case> cases = {
        {"nobody", [](const QString&) {}, "[S]\r\na=1\r\nb=2\r\n"},
        {"replaced by rename", replaced, "[S]\r\na=1\r\nz=9\r\nb=2\r\n"},
        {"edited in place", editedInPlace, "[S]\r\na=1\r\nother=22\r\nb=2\r\n"},
        {"removed", [](const QString& file) { QFile::remove(file); }, "[S]\r\nb=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".ini");
        ProfileFile writer(file);
        ASSERT_TRUE(writer.WriteInt("S", "a", 1));
        c.otherWriter(file);
        ASSERT_TRUE(writer.WriteInt("S", "b", 2));
        EXPECT_EQ(get(file), c.expected);
    }

    put(path("bare.ini"), "[S]\na=1");  // no line break at the end
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path("bare.ini")).constData(), &before), 0);
    ASSERT_TRUE(ProfileFile(path("bare.ini")).WriteInt("S", "a", 1));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path("bare.ini")).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(get(path("bare.ini")), "[S]\na=1");
}

TEST_F(ProfileFileTest, ChangedFileIsSeenByTheNextRead) {
    put(path(), "[S]\nk=1\n");
    ProfileFile file(path());
    EXPECT_EQ(file.GetInt("S", "k", 0), 1);
    put(path(), "[S]\nk=22\n");  // same inode, new size
    EXPECT_EQ(file.GetInt("S", "k", 0), 22);
    ::unlink(QFile::encodeName(path()).constData());
    EXPECT_EQ(file.GetInt("S", "k", 0), 0);
}

TEST_F(ProfileFileTest, FailuresAreQuietAndLoseNothing) {
    ProfileFile missingFolder(path("no/such/folder.ini"));
    EXPECT_FALSE(missingFolder.WriteInt("S", "k", 1));
    EXPECT_EQ(missingFolder.GetInt("S", "k", 5), 5);

    // Something that is not a regular file is neither read (a FIFO would
    // block) nor replaced.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0600), 0);
    EXPECT_EQ(ProfileFile(path("fifo.ini")).GetInt("S", "k", 5), 5);
    EXPECT_FALSE(ProfileFile(path("fifo.ini")).WriteInt("S", "k", 1));
    EXPECT_FALSE(QFileInfo(path("fifo.ini")).isFile());

    if (::geteuid() != 0) {  // root reads anything
        put(path("locked.ini"), "[S]\nk=1\n");
        ::chmod(QFile::encodeName(path("locked.ini")).constData(), 0);
        EXPECT_FALSE(ProfileFile(path("locked.ini")).WriteInt("S", "j", 2));
        ::chmod(QFile::encodeName(path("locked.ini")).constData(), 0600);
        EXPECT_EQ(get(path("locked.ini")), QByteArray("[S]\nk=1\n"));
    }
}

// A file larger than any settings or profile file can be (a hostile one of
// many sections) is not read and never replaced, and access() says why; one
// just within the limit reads as usual.
TEST_F(ProfileFileTest, FilesLargerThanAnyRealOneAreRefusedWithAReason) {
    constexpr qsizetype kLimit = 1024 * 1024;
    struct Case {
        qsizetype size;
        bool readable;
    };
    for (const Case& c : {Case{kLimit, true}, Case{kLimit + 1, false}}) {
        SCOPED_TRACE(c.size);
        QByteArray bytes("[S]\nk=7\n");
        bytes += QByteArray(c.size - bytes.size() - 1, ';') + '\n';
        ASSERT_EQ(bytes.size(), c.size);
        put(path(), bytes);
        ProfileFile file(path());
        QString reason;
        EXPECT_EQ(file.access(&reason),
                  c.readable ? ProfileFile::Access::Readable : ProfileFile::Access::Unreadable);
        EXPECT_EQ(file.GetInt("S", "k", -1), c.readable ? 7 : -1);
        EXPECT_EQ(file.WriteInt("S", "j", 1), c.readable);
        if (!c.readable) {
            EXPECT_TRUE(reason.contains("larger than")) << reason.toStdString();
            EXPECT_EQ(get(path()), bytes);
        }
    }

    QString reason;
    EXPECT_EQ(ProfileFile(path("missing.ini")).access(&reason), ProfileFile::Access::Missing);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0600), 0);
    EXPECT_EQ(ProfileFile(path("fifo.ini")).access(&reason), ProfileFile::Access::Unreadable);
    EXPECT_TRUE(reason.contains("not a regular file")) << reason.toStdString();
}

TEST_F(ProfileFileTest, LinksAreFollowedOnlyToRegularFilesOfThisUser) {
    const auto link = [&](const QString& target, const QString& name) {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(path(name)).constData()) == 0;
    };
    // A link to our own file keeps pointing at it, and the file is replaced.
    put(path("real.ini"), "[S]\nk=1\n");
    ASSERT_TRUE(link(path("real.ini"), "link.ini"));
    ASSERT_TRUE(ProfileFile(path("link.ini")).WriteInt("S", "k", 2));
    EXPECT_EQ(get(path("real.ini")), QByteArray("[S]\nk=2\n"));
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());

    // Anything else behind a link is left alone, and so is the link.
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_TRUE(link(path("folder"), "to-folder.ini"));
    ASSERT_TRUE(link(path("missing.ini"), "dangling.ini"));
    QStringList refused{"to-folder.ini", "dangling.ini"};
    if (::geteuid() == 0) {  // only root can make a file of another user
        put(path("theirs.ini"), "[S]\nk=1\n");
        ASSERT_EQ(::chown(QFile::encodeName(path("theirs.ini")).constData(), 65534, 65534), 0);
        ASSERT_TRUE(link(path("theirs.ini"), "to-theirs.ini"));
        refused << "to-theirs.ini";
    }
    for (const QString& name : refused) {
        EXPECT_FALSE(ProfileFile(path(name)).WriteInt("S", "k", 3)) << name.toStdString();
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink()) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing.ini")));
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
    if (::geteuid() == 0) {
        EXPECT_EQ(get(path("theirs.ini")), QByteArray("[S]\nk=1\n"));
    }
}

TEST_F(ProfileFileTest, OnlyTheWritersOwnTemporaryIsEverRemoved) {
    put(path("real.ini"), "[S]\nk=1\n");
    put(path(".real.ini.1234abcd"), "someone else's");
    put(path(".real.ini.tx90r4-tmp"), "left by a killed writer");
    ASSERT_TRUE(ProfileFile(path("real.ini")).WriteInt("S", "k", 2));
    EXPECT_EQ(QDir(folders_.scratch()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".real.ini.1234abcd", "real.ini"}));
    EXPECT_EQ(get(path(".real.ini.1234abcd")), QByteArray("someone else's"));
}

}  // namespace
