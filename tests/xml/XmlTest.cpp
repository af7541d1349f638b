// The XML reader and the language-string lookup.
#include "xml/LanguageStrings.h"
#include "xml/XmlDocument.h"

#include "TestFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

using namespace tx::xml;

namespace {

// Gives each test private folders. put() writes bytes into the scratch folder and returns the
// path.
class XmlTest : public ::testing::Test {
protected:
    QString put(const QByteArray& bytes, const QString& name = QStringLiteral("Strings.xml")) {
        const QString path = folders_.scratch() + u'/' + name;
        QFile f(path);
        // Truncate rewrites the existing file in place, keeping its identity, which the
        // change-detection tests rely on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QString lookup(const QByteArray& bytes, const char* section, const char* key) {
        // Each lookup writes to a new name (case0.xml, case1.xml, ...), so no case can be answered
        // from an earlier file cached at the same path.
        return GetLanguageString(put(bytes, QStringLiteral("case%1.xml").arg(n_++)), section, key);
    }

    tx::test::TestFolders folders_;
    int n_ = 0;
};

// An empty expected value covers both a missing element and a document that fails to parse. The
// lookup cannot tell these apart. Only the first section of a name is searched, including sections
// of the same name nested inside it; a key in a later sibling section is not found.
TEST_F(XmlTest, LookupFollowsTheSectionAndKeyRules) {
    struct Case {
        const char* name;
        QByteArray xml;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"plain", "<MAIN><FONT>DejaVu Sans</FONT></MAIN><TRAY><CLOSE>Exit</CLOSE></TRAY>", "TRAY",
         "CLOSE", "Exit"},
        {"declaration, comments, white space",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<MAIN>\n  <FONT>\n  Face \n"
         "</FONT>\n</MAIN>\n",
         "MAIN", "FONT", "Face"},
        {"entities and character references",
         "<B><K>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233;&#x4E2D;</K></B>", "B", "K",
         "a <b> & \"c\" 'd' \u00e9\u4e2d"},
        {"CDATA", "<B><K><![CDATA[<raw> & ]]>x</K></B>", "B", "K", "<raw> & x"},
        {"attributes ignored", "<B lang='en' x=\"1\"><K id=\"2\">v</K></B>", "B", "K", "v"},
        {"empty element", "<B><K/></B>", "B", "K", ""},
        {"case matters", "<B><k>v</k></B>", "B", "K", ""},
        {"missing key", "<B><K>v</K></B>", "B", "X", ""},
        {"missing section", "<B><K>v</K></B>", "C", "K", ""},
        {"only the first of two sections",
         "<BUTTONPAGE><A>1</A></BUTTONPAGE><BUTTONPAGE><WARN3>x</WARN3></BUTTONPAGE>", "BUTTONPAGE",
         "WARN3", ""},
        {"nested section searched (step 4)",
         "<BUTTONPAGE><A>1</A><BUTTONPAGE><BUTTONPAGE><WARN3>deep</WARN3></BUTTONPAGE>"
         "</BUTTONPAGE></BUTTONPAGE>",
         "BUTTONPAGE", "WARN3", "deep"},
        {"key only in a grandchild of another name", "<B><X><K>v</K></X></B>", "B", "K", ""},
        {"malformed", "<B><K>v</K>", "B", "K", ""},
        {"mismatched tags", "<B><K>v</B></K>", "B", "K", ""},
        {"text at top level", "junk<B><K>v</K></B>", "B", "K", ""},
        {"undefined entity", "<B><K>&nbsp;</K></B>", "B", "K", ""},
        {"bad character reference", "<B><K>&#xD800;</K></B>", "B", "K", ""},
        {"attribute without quotes", "<B a=1><K>v</K></B>", "B", "K", ""},
        {"empty file", "", "B", "K", ""},
    };
    // The case name is printed with any failure, since all cases share one test.
    for (const Case& c : cases) {
        EXPECT_EQ(lookup(c.xml, c.section, c.key), QString::fromUtf8(c.expected)) << c.name;
    }
    // A missing file, a FIFO and a folder all give an empty string.
    EXPECT_EQ(GetLanguageString(folders_.scratch() + "/missing.xml", "B", "K"), QString());
    const QString fifo = folders_.scratch() + "/fifo.xml";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, so getting an answer here shows the
    // reader does not block on it.
    EXPECT_EQ(GetLanguageString(fifo, "B", "K"), QString()) << "returns at once";
    EXPECT_EQ(GetLanguageString(folders_.scratch(), "B", "K"), QString()) << "a folder";
}

TEST_F(XmlTest, EncodingsFromMarkOrDeclaration) {
    const QString text = QStringLiteral("<B><K>Caf\u00e9 \u4e2d</K></B>");
    // Builds UTF-16 by hand from each QChar, high byte first when big is set, with an optional
    // byte order mark. All characters here are one 16-bit unit each.
    auto utf16 = [&](bool big, bool bom) {
        QByteArray out = bom ? QByteArray(big ? "\xFE\xFF" : "\xFF\xFE", 2) : QByteArray();
        for (QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    };
    const QString expected = QStringLiteral("Caf\u00e9 \u4e2d");
    EXPECT_EQ(lookup(utf16(false, true), "B", "K"), expected);
    EXPECT_EQ(lookup(utf16(true, true), "B", "K"), expected);
    // Without a mark, little-endian UTF-16 must still be recognised from the bytes themselves.
    EXPECT_EQ(lookup(utf16(false, false), "B", "K"), expected);
    EXPECT_EQ(lookup("\xEF\xBB\xBF" + text.toUtf8(), "B", "K"), expected);
    // With windows-1252 declared, byte 0xE9 must read as é and 0x80 as the euro sign.
    EXPECT_EQ(
        lookup("<?xml version='1.0' encoding='windows-1252'?><B><K>Caf\xE9 \x80</K></B>", "B", "K"),
        QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(lookup("<B><K>Caf\xE9</K></B>", "B", "K"), QStringLiteral("Caf\u00e9"))
        << "bytes that are not UTF-8 are the code page";
    // An unknown declared encoding makes the whole document fail instead of being read with some
    // guessed encoding.
    EXPECT_EQ(lookup("<?xml version='1.0' encoding='x-unknown'?><B><K>v</K></B>", "B", "K"),
              QString());
}

TEST_F(XmlTest, DocumentTypeDefinitionsAreNeverExpanded) {
    // An external entity makes the whole document fail, so even the plain L element is not found.
    const QByteArray external =
        "<?xml version='1.0'?><!DOCTYPE B [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
        "<B><K>&x;</K><L>plain</L></B>";
    EXPECT_EQ(lookup(external, "B", "K"), QString());
    EXPECT_EQ(lookup(external, "B", "L"), QString()) << "the whole document fails";
    // Entities defined in terms of other entities are refused in the same way.
    const QByteArray laughs =
        "<!DOCTYPE B [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
        "<B><K>&b;</K></B>";
    EXPECT_EQ(lookup(laughs, "B", "K"), QString());
    // A DTD that only declares elements is accepted, and the content after it is read.
    EXPECT_EQ(lookup("<!DOCTYPE B [<!ELEMENT B ANY>]><B><K>ok</K></B>", "B", "K"),
              QStringLiteral("ok"));
}

TEST_F(XmlTest, DeepNestingFailsQuietly) {
    QByteArray deep;
    // 100000 open tags that are never closed. parse() must return false, and the null top node and
    // its chained accessors must give null and empty results.
    for (int i = 0; i < 100000; ++i) {
        deep += "<B>";
    }
    XmlDocument doc;
    EXPECT_FALSE(doc.parse(deep));
    EXPECT_TRUE(doc.top().isNull());
    EXPECT_TRUE(doc.top().child(u"B").child(u"K").text().isEmpty());
}

TEST_F(XmlTest, TreeAccess) {
    XmlDocument doc;
    // An element's text joins all its descendant text in document order, so "1", "x" and "2" give
    // "1x2". The top node holds both top-level elements.
    ASSERT_TRUE(doc.parse("<A><B>1</B>x<C><D>2</D></C></A><E/>"));
    const auto top = doc.top().children();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name(), QStringLiteral("A"));
    EXPECT_EQ(top[0].text(), QStringLiteral("1x2"));
    EXPECT_EQ(top[0].child(u"C").child(u"D").text(), QStringLiteral("2"));
    EXPECT_EQ(top[1].name(), QStringLiteral("E"));
}

TEST_F(XmlTest, ChangedFileIsSeenAtTheNextCall) {
    const QString path = put("<B><K>one</K></B>");
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("one"));
    // The size is unchanged and the file is rewritten in place, so only the new modification time
    // can show the change. The time is set to 1000 s after the epoch and the access time is left
    // alone.
    put("<B><K>two</K></B>");  // same size, rewritten in place
    timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("two"));
    // Replaced by rename, as editors save.
    const QString other = put("<B><K>three</K></B>", QStringLiteral("other.xml"));
    // Replacing the file by rename gives the path a new file, which must also be noticed.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("three"));
    QFile::remove(path);
    // Once the file is removed, the lookup must give an empty string and not the cached text.
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QString());

    // Through a symbolic link into another folder: the target's changes count.
    QDir(folders_.scratch()).mkdir("real");
    const QString target = put("<B><K>four</K></B>", QStringLiteral("real/Strings.xml"));
    const QString link = folders_.scratch() + "/link.xml";
    // The lookup goes through the link, so the change made to the target below must be seen.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(GetLanguageString(link, "B", "K"), QStringLiteral("four"));
    put("<B><K>five</K></B>", QStringLiteral("real/Strings.xml"));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
    EXPECT_EQ(GetLanguageString(link, "B", "K"), QStringLiteral("five"));

    // Without the cache every call reads the file.
    setLanguageCacheEnabled(false);
    put("<B><K>six</K></B>");
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("six"));
    setLanguageCacheEnabled(true);
}

TEST_F(XmlTest, ProgramFolderMadeAgainOrMovedIsWatchedAgain) {
    // An edit in place that keeps the size is only seen through the folder's
    // watch (the file is not examined while nothing happened in its folder).
    const QString folder = folders_.scratch() + "/program";
    const QString path = folder + "/Strings.xml";
    // Each edit rewrites the file in place and then sets a distinct modification time.
    auto edit = [&](const QByteArray& bytes, time_t when) {
        put(bytes, "program/Strings.xml");
        timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    edit("<B><K>one</K></B>", 1000);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("one"));

    // Deleting and recreating the folder must not stop later in-place edits from being seen; both
    // edits after the recreation are checked.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    edit("<B><K>two</K></B>", 2000);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("two"));
    edit("<B><K>tri</K></B>", 3000);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("tri")) << "deleted, made again";

    // The same check after the folder is moved away and a new one is made at the old path.
    ASSERT_TRUE(QDir().rename(folder, folders_.scratch() + "/moved"));
    ASSERT_TRUE(QDir().mkpath(folder));
    edit("<B><K>for</K></B>", 4000);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("for"));
    edit("<B><K>fiv</K></B>", 5000);
    EXPECT_EQ(GetLanguageString(path, "B", "K"), QStringLiteral("fiv")) << "moved, made again";
}

}  // namespace
