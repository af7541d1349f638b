#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tx::xml {

// The encodings a settings or language file may come in. Files written by
// the Windows side are UTF-16LE with BOM or a single-byte code page; our own
// new files are ASCII until they hold other text, then UTF-16LE with BOM.
enum class TextEncoding {
    Utf8,  // no byte-order mark
    Utf8Bom,
    Utf16Le,   // with byte-order mark
    Utf16Be,   // with byte-order mark
    CodePage,  // Windows-1252 (Latin-1 plus the 0x80-0x9F punctuation)
};

// Character-set detection and conversion shared by the private-profile and
// XML readers.
class TextCodec {
public:
    struct Decoded {
        QString text;
        TextEncoding encoding = TextEncoding::Utf8;
    };

    // Detects the encoding (byte-order mark, else UTF-8 when the bytes are
    // valid UTF-8, else the code page) and decodes without the mark.
    static Decoded decode(QByteArrayView bytes);
    // Detects the encoding as decode() does, without decoding.
    static TextEncoding detect(QByteArrayView bytes);
    static bool isValidUtf8(QByteArrayView bytes);
    // Decodes bytes known to be in that encoding (a mark, if any, is skipped).
    static QString decodeAs(QByteArrayView bytes, TextEncoding encoding);
    // Decodes a piece of a text, as it stands: only a whole file starts with
    // a mark, so U+FEFF inside it is a character (the twin of append()).
    static QString decodePart(QByteArrayView bytes, TextEncoding encoding);
    // Encodes with the byte-order mark the encoding calls for.
    static QByteArray encode(QStringView text, TextEncoding encoding);
    // The byte-order mark of an encoding (empty for UTF-8 and the code page).
    static QByteArrayView byteOrderMark(TextEncoding encoding);
    // Appends text without a mark (for writing a file piece by piece).
    static void append(QByteArray& out, QStringView text, TextEncoding encoding);
    // True when the code page holds every character of text.
    static bool fitsCodePage(QStringView text);
    // Length of the byte-order mark at the start of bytes for that encoding.
    static qsizetype bomLength(QByteArrayView bytes, TextEncoding encoding);
};

}  // namespace tx::xml
