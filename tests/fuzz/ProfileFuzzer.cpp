// libFuzzer target: the private-profile reader with struct decoding. Any
// bytes must parse without fault, every key must decode as a struct or not,
// and writing the document back must give a file that reads the same and
// holds the same characters (line breaks aside).
#include "common/IniDocument.h"
#include "common/ProfileFile.h"
#include "xml/TextCodec.h"

#include <cstdint>
#include <cstdlib>

using tx::common::IniDocument;
using tx::common::ProfileFile;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The file's text without its mark and line breaks: what a rewrite must keep
// even where the parsed names and values agree (a character dropped at the
// start of a line, say).
QString textOf(QByteArrayView bytes) {
    using tx::xml::TextCodec;
    QString text = TextCodec::decodeAs(bytes, TextCodec::detect(bytes));
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc = IniDocument::parse(bytes);
    const QByteArray rewritten = doc.serialize();
    const IniDocument again = IniDocument::parse(rewritten);
    check(textOf(bytes) == textOf(rewritten));

    const QStringList sections = doc.sectionNames();
    check(sections == again.sectionNames());
    for (const QString& section : sections) {
        for (const QString& key : doc.keyNames(section)) {
            const QString* value = doc.value(section, key);
            check(value != nullptr);
            const QString* reread = again.value(section, key);
            check(reread != nullptr && *reread == *value);
            uint8_t buffer[644];
            const size_t wanted = value->size() >= 2 ? size_t(value->size() / 2 - 1) : 0;
            if (wanted <= sizeof buffer && ProfileFile::decodeStruct(*value, buffer, wanted)) {
                check(ProfileFile::encodeStruct(buffer, wanted)
                          .compare(*value, Qt::CaseInsensitive) == 0);
            }
        }
    }

    // A write lands where it is read back, and leaves the other keys alone;
    // a value copied from the file reads back as it was.
    const QString section = sections.isEmpty() ? QStringLiteral("Setting") : sections.front();
    doc.set(section, QStringLiteral("FuzzKey"), QStringLiteral("1A2B"));
    const QStringList keys = doc.keyNames(section);
    const QString copied = keys.isEmpty() ? QString() : *doc.value(section, keys.front());
    doc.set(section, QStringLiteral("FuzzCopy"), copied);
    check(*doc.value(section, QStringLiteral("FuzzCopy")) == copied);
    const IniDocument written = IniDocument::parse(doc.serialize());
    const QString* value = written.value(section, QStringLiteral("fuzzkey"));
    check(value != nullptr && *value == QStringLiteral("1A2B"));
    const QString* copy = written.value(section, QStringLiteral("fuzzcopy"));
    check(copy != nullptr && *copy == copied);
    return 0;
}
