/*
 * Holds an INI file as its raw lines: a preamble before the first section, then each section's
 * header and lines, with indexes of sections and keys by case-folded name. A changed file is
 * written back with untouched lines, their order and the newline style as they were. parse decodes
 * the bytes one line at a time in the detected encoding and passes each line to addLine, which
 * builds the sections and entries. set edits or inserts a single line and keeps entry line numbers
 * consistent. serialize writes every line back, switching to UTF-16LE with a mark when the text
 * does not fit the file's encoding. Lookups find the first of duplicate names.
 */
#include "common/IniDocument.h"

#include <algorithm>

namespace tx::common {

namespace {

// '\n' is absent because lines are already split on it.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

// For example, "  a = b \r" gives "a = b".
QStringView trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b])) {
        ++b;
    }
    while (e > b && isBlank(s[e - 1])) {
        --e;
    }
    return s.sliced(b, e - b);
}

bool isAscii(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Only one pair of quotes at both ends is removed; a lone quote stays.
QStringView unquoted(QStringView value) {
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        return value.sliced(1, value.size() - 2);
    }
    return value;
}

}  // namespace

QString IniDocument::readName(QStringView written) {
    return trimmed(written).toString();
}

QString IniDocument::readValue(QStringView written) {
    return unquoted(trimmed(written)).toString();
}

// A-Z are lowercased directly; at the first non-ASCII character, the partial result is dropped and
// the whole name is folded with toCaseFolded.
QString IniDocument::fold(QStringView name) {
    // Names are nearly always ASCII: avoid the full Unicode folding then.
    QString folded(name.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') {
            *out++ = QChar(u + 32);
        } else if (u < 0x80) {
            *out++ = c;
        } else {
            return name.toString().toCaseFolded();
        }
    }
    return folded;
}

// line indexes the section's lines, and lastKeyLine tracks the last key so that set inserts after
// it.
void IniDocument::addEntry(int section, QString key, QString value, int line) {
    Section& s = sections_[size_t(section)];
    KeyRef ref{section, fold(key)};
    if (!keyIndex_.contains(ref)) {
        // Later duplicates stay in lines and entries, so they are written back, but entry() never
        // returns them.
        keyIndex_.insert(std::move(ref), int(s.entries.size()));  // the first of duplicates wins
    }
    s.entries.push_back({std::move(key), std::move(value), line});
    s.lastKeyLine = line;
}

IniDocument IniDocument::parse(QByteArrayView bytes) {
    IniDocument doc;
    doc.encoding_ = xml::TextCodec::detect(bytes);
    // The byte-order mark is stripped so that it does not become part of the first line.
    bytes = bytes.sliced(xml::TextCodec::bomLength(bytes, doc.encoding_));
    // Line by line, so that no buffer of the whole file's text is needed.
    const bool wide =
        doc.encoding_ == xml::TextEncoding::Utf16Le || doc.encoding_ == xml::TextEncoding::Utf16Be;
    const int unit = wide ? 2 : 1;
    // In UTF-16 the ASCII byte is the low byte, at offset 1 for big-endian, and the other byte
    // must be 0: U+010A, stored little-endian as 0A 01, is not a newline.
    const qsizetype lowByte = doc.encoding_ == xml::TextEncoding::Utf16Be ? 1 : 0;
    auto isUnit = [&](qsizetype at, char c) {
        return bytes[at + lowByte] == c && (!wide || bytes[at + 1 - lowByte] == 0);
    };
    bool newlineSeen = false;
    int current = -1;
    qsizetype pos = 0;
    // A trailing odd byte in UTF-16 is dropped.
    const qsizetype size = bytes.size() - bytes.size() % unit;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && !isUnit(end, '\n')) {
            end += unit;
        }
        qsizetype lineEnd = end;
        // Only a CR right before the LF is cut off.
        const bool crlf = lineEnd > pos && isUnit(lineEnd - unit, '\r');
        if (crlf) {
            lineEnd -= unit;
        }
        // The first line ending decides the newline written after every line by serialize.
        if (end < size && !newlineSeen) {
            newlineSeen = true;
            doc.newline_ = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        }
        doc.addLine(xml::TextCodec::decodePart(bytes.sliced(pos, lineEnd - pos), doc.encoding_),
                    current);
        // A file ending in LF adds no empty last line, and serialize adds that LF back, so the
        // text round-trips.
        pos = end + unit;
    }
    return doc;
}

// raw is stored unchanged for writing; the trimmed view is used only to parse.
void IniDocument::addLine(QString raw, int& current) {
    const QStringView line = trimmed(raw);
    if (!line.isEmpty() && line.front() == u'[') {
        // A header without ']' takes the rest of the line, so "[Setting" names "Setting"; text
        // after ']' is ignored.
        qsizetype close = line.indexOf(u']');
        if (close < 0) {
            close = line.size();
        }
        const QString name = trimmed(line.sliced(1, close - 1)).toString();
        const QString folded = fold(name);
        current = int(sections_.size());
        sections_.push_back({name, std::move(raw), {}, {}, -1});
        if (!sectionIndex_.contains(folded)) {
            sectionIndex_.insert(folded, current);  // the first of duplicates wins
        }
        return;
    }
    // Lines before any header are kept verbatim and never read as keys.
    if (current < 0) {
        preamble_.push_back(std::move(raw));
        return;
    }
    Section& s = sections_[size_t(current)];
    const int lineIndex = int(s.lines.size());
    // Blank and ';' lines are kept for writing but are not entries.
    if (line.isEmpty() || line.front() == u';') {
        s.lines.push_back(std::move(raw));
        return;
    }
    const qsizetype eq = line.indexOf(u'=');
    // A line without '=' becomes a key with an empty value.
    QString key = trimmed(eq < 0 ? line : line.first(eq)).toString();
    QString value = eq < 0 ? QString() : readValue(line.sliced(eq + 1));
    s.lines.push_back(std::move(raw));
    addEntry(current, std::move(key), std::move(value), lineIndex);
}

// Makes two passes: the first counts characters and checks that the text fits the encoding, the
// second writes.
QByteArray IniDocument::serialize() const {
    xml::TextEncoding encoding = encoding_;
    qsizetype chars = 0;
    bool fits = true;
    auto measure = [&](const QString& line) {
        chars += line.size() + newline_.size();
        if (encoding == xml::TextEncoding::CodePage && fits) {
            fits = xml::TextCodec::fitsCodePage(line);
        } else if (encoding == xml::TextEncoding::Utf8 && fits) {
            // UTF-8 is kept only when every line is ASCII.
            fits = isAscii(line);
        }
    };
    for (const QString& l : preamble_) {
        measure(l);
    }
    for (const Section& s : sections_) {
        measure(s.header);
        for (const QString& l : s.lines) {
            measure(l);
        }
    }
    if (!fits) {
        // The Windows programs read a file without a byte-order mark in
        // their code page: UTF-8 text would read as other letters there, and
        // a code page without these characters would turn them into '?'.
        // UTF-16 with a mark reads the same on both sides.
        encoding = xml::TextEncoding::Utf16Le;
    }
    const bool wide =
        encoding == xml::TextEncoding::Utf16Le || encoding == xml::TextEncoding::Utf16Be;
    // The reserve doubles the character count for UTF-16.
    QByteArray out = xml::TextCodec::byteOrderMark(encoding).toByteArray();
    out.reserve(out.size() + chars * (wide ? 2 : 1));
    auto put = [&](const QString& line) {
        xml::TextCodec::append(out, line, encoding);
        xml::TextCodec::append(out, newline_, encoding);
    };
    for (const QString& l : preamble_) {
        put(l);
    }
    for (const Section& s : sections_) {
        put(s.header);
        for (const QString& l : s.lines) {
            put(l);
        }
    }
    return out;
}

// Returns -1 when absent, and the first section when the name is duplicated.
int IniDocument::find(QStringView section) const {
    const auto it = sectionIndex_.constFind(fold(section));
    return it == sectionIndex_.cend() ? -1 : *it;
}

// section must be a valid index.
const IniDocument::Entry* IniDocument::entry(int section, QStringView key) const {
    const auto it = keyIndex_.constFind({section, fold(key)});
    return it == keyIndex_.cend() ? nullptr : &sections_[size_t(section)].entries[size_t(*it)];
}

const QString* IniDocument::value(QStringView section, QStringView key) const {
    const int s = find(section);
    const Entry* e = s < 0 ? nullptr : entry(s, key);
    return e ? &e->value : nullptr;
}

// A value is quoted when reading it back would change it: " a" is written as "" a"", and a value
// already in quotes gets a second pair.
QString IniDocument::writtenValue(const QString& value) {
    return readValue(value) == value ? value : u'"' + value + u'"';
}

void IniDocument::set(const QString& sectionName, const QString& keyName, const QString& value) {
    // The names as any reader of the written file finds them, and the value
    // written so that it reads back as it is: this document then answers
    // exactly as the file read afresh does.
    const QString section = readName(sectionName);
    const QString key = readName(keyName);
    const QString text = writtenValue(value);
    int index = find(section);
    if (index < 0) {
        index = int(sections_.size());
        sections_.push_back({section, u'[' + section + u']', {}, {}, -1});
        sectionIndex_.insert(fold(section), index);
    }
    Section& s = sections_[size_t(index)];
    // An existing key is edited in place, on its first occurrence.
    if (Entry* e = const_cast<Entry*>(entry(index, key))) {
        QString line = e->key + u'=' + text;  // keeps the key's spelling in the file
        // An unchanged line leaves revision_ alone, so revision_ counts only real changes.
        if (line != s.lines[size_t(e->line)]) {
            e->value = value;
            s.lines[size_t(e->line)] = std::move(line);
            ++revision_;
        }
        return;
    }
    ++revision_;
    // A new key goes right after the section's last key, ahead of any trailing blank or comment
    // lines.
    const int at = s.lastKeyLine + 1;
    s.lines.insert(s.lines.begin() + at, key + u'=' + text);
    // Entries at or after the insertion point shift down by one; keyIndex_ holds entry positions,
    // not line numbers, so it stays valid.
    for (Entry& e : s.entries) {
        if (e.line >= at) {
            ++e.line;
        }
    }
    // The entry keeps the unquoted value, and lastKeyLine moves to the new line.
    addEntry(index, key, value, at);
}

// Duplicate sections appear once each, in file order.
QStringList IniDocument::sectionNames() const {
    QStringList names;
    for (const Section& s : sections_) {
        names += s.name;
    }
    return names;
}

// Returns duplicate keys too, in file order, and an empty list for a missing section.
QStringList IniDocument::keyNames(QStringView section) const {
    QStringList names;
    if (const int s = find(section); s >= 0) {
        for (const Entry& e : sections_[size_t(s)].entries) {
            names += e.key;
        }
    }
    return names;
}

}  // namespace tx::common
