/*
 * Converts between bytes and QString for the five TextEncoding values. Reading goes through
 * detect(), which tries the three byte-order marks in turn and otherwise chooses UTF-8 or the code
 * page. decodeAs() then strips the mark and hands the rest to decodePart(). Writing goes the other
 * way: encode() puts byteOrderMark() in front of what append() produces, and append() alone serves
 * piecewise writing. Both code-page directions rest on one 32-entry table for bytes 0x80-0x9F, and
 * every other byte maps to the character of the same value.
 */
#include "xml/TextCodec.h"

#include <array>

namespace tx::xml {

namespace {

// Windows-1252 0x80-0x9F; 0 marks the five unassigned bytes, which map to
// the C1 control of the same value as Windows does.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80, bytes from 0xA0 up, and unassigned table slots all decode to the character of
// the same value; only an assigned slot substitutes its table entry.
char16_t codePageChar(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighTable[byte - 0x80] != 0) {
        return kHighTable[byte - 0x80];
    }
    return byte;
}

// The byte of a character in the code page, or -1.
int codePageByte(char16_t c) {
    // Characters below 0x80 and from 0xA0 to 0xFF encode as their own value, which mirrors
    // codePageChar outside the table range.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    // A linear scan of the 32 slots; a C1 character is accepted only where its slot is 0, so one
    // whose slot holds another character yields -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c || (kHighTable[i] == 0 && c == 0x80 + i)) {
            return 0x80 + i;
        }
    }
    return -1;
}

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned char> mark) {
    // Input shorter than the mark never matches, so empty bytes carry no mark.
    if (bytes.size() < qsizetype(mark.size())) {
        return false;
    }
    qsizetype i = 0;
    for (unsigned char b : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != b) {
            return false;
        }
    }
    return true;
}

QString utf16(QByteArrayView bytes, bool bigEndian) {
    // A trailing odd byte is dropped: the string is sized to whole pairs, and the loop stops
    // before an unpaired byte.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        *out++ = bigEndian ? char16_t(in[i] << 8 | in[i + 1]) : char16_t(in[i] | in[i + 1] << 8);
    }
    return text;
}

}  // namespace

qsizetype TextCodec::bomLength(QByteArrayView bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return startsWith(bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
        case TextEncoding::Utf16Le:
            return startsWith(bytes, {0xFF, 0xFE}) ? 2 : 0;
        case TextEncoding::Utf16Be:
            return startsWith(bytes, {0xFE, 0xFF}) ? 2 : 0;
        default:
            return 0;
    }
}

bool TextCodec::isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, minimum = 0x10000;
        } else {
            // Stray continuation bytes (10xxxxxx) and lead bytes of F8 and above end up here.
            return false;
        }
        // A sequence cut off by the end of the input is invalid.
        if (i + length > n) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms, values above U+10FFFF and encoded surrogates. Example: C0 80
        // gives code 0, which is below the minimum 0x80, so it fails; E2 82 AC builds 0x2, then
        // 0x82, then 0x20AC, which is at least 0x800, so it passes.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

TextEncoding TextCodec::detect(QByteArrayView bytes) {
    // The UTF-8 mark is tested first; empty or pure ASCII input has no mark and is valid UTF-8, so
    // it comes out as Utf8.
    for (TextEncoding e : {TextEncoding::Utf8Bom, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        if (bomLength(bytes, e) > 0) {
            return e;
        }
    }
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

TextCodec::Decoded TextCodec::decode(QByteArrayView bytes) {
    const TextEncoding encoding = detect(bytes);
    return {decodeAs(bytes, encoding), encoding};
}

QString TextCodec::decodeAs(QByteArrayView bytes, TextEncoding encoding) {
    // bomLength is 0 for Utf8 and CodePage, and also when the expected mark is absent, so the
    // whole input is then decoded.
    return decodePart(bytes.sliced(bomLength(bytes, encoding)), encoding);
}

QString TextCodec::decodePart(QByteArrayView bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom: {
            // QString::fromUtf8 drops a mark at the start of what it is given;
            // here those are characters of the text.
            static constexpr char kMark[] = "\xEF\xBB\xBF";
            QString marks;
            // Each leading mark becomes one U+FEFF character; EF BB BF 41 yields U+FEFF followed
            // by A.
            while (bytes.startsWith(QByteArrayView(kMark, 3))) {
                marks += QChar(0xFEFF);
                bytes = bytes.sliced(3);
            }
            return marks.isEmpty() ? QString::fromUtf8(bytes) : marks + QString::fromUtf8(bytes);
        }
        case TextEncoding::Utf16Le:
            return utf16(bytes, false);
        case TextEncoding::Utf16Be:
            return utf16(bytes, true);
        case TextEncoding::CodePage: {
            QString text(bytes.size(), Qt::Uninitialized);
            char16_t* out = reinterpret_cast<char16_t*>(text.data());
            for (char byte : bytes) {
                *out++ = codePageChar(static_cast<unsigned char>(byte));
            }
            return text;
        }
    }
    // Reached only by a value outside the enumerators, and gives an empty string.
    return {};
}

bool TextCodec::fitsCodePage(QStringView text) {
    for (QChar c : text) {
        if (codePageByte(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

QByteArrayView TextCodec::byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        default:
            return {};
    }
}

void TextCodec::append(QByteArray& out, QStringView text, TextEncoding encoding) {
    const qsizetype start = out.size();
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom: {
            // Settings files are nearly all ASCII: copy those bytes directly
            // rather than through a worst-case sized conversion buffer.
            out.resize(start + text.size());
            char* p = out.data() + start;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t u = text[i].unicode();
                // On the first non-ASCII unit the unused tail is cut off and the rest is converted
                // in one go; for "ab" plus U+00E9 it writes a and b, truncates to start+2, then
                // appends the two UTF-8 bytes.
                if (u >= 0x80) {
                    out.truncate(start + i);
                    out += text.sliced(i).toUtf8();
                    return;
                }
                p[i] = char(u);
            }
            return;
        }
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            const bool big = encoding == TextEncoding::Utf16Be;
            out.resize(start + text.size() * 2);
            char* p = out.data() + start;
            // Each UTF-16 unit, surrogate halves included, is written as two bytes in the chosen
            // order.
            for (QChar c : text) {
                const char16_t u = c.unicode();
                *p++ = char(big ? u >> 8 : u & 0xFF);
                *p++ = char(big ? u & 0xFF : u >> 8);
            }
            return;
        }
        case TextEncoding::CodePage: {
            out.resize(start + text.size());
            char* p = out.data() + start;
            for (QChar c : text) {
                // Characters the code page lacks become '?'; fitsCodePage tells in advance whether
                // any would.
                const int b = codePageByte(c.unicode());
                *p++ = char(b < 0 ? '?' : b);
            }
            return;
        }
    }
}

QByteArray TextCodec::encode(QStringView text, TextEncoding encoding) {
    // Utf8 and CodePage have an empty mark, so their output starts directly with the text.
    QByteArray out = byteOrderMark(encoding).toByteArray();
    append(out, text, encoding);
    return out;
}

}  // namespace tx::xml
