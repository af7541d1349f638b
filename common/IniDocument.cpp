#include "common/IniDocument.h"

namespace tx::common {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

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

QStringView unquoted(QStringView value) {
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        return value.sliced(1, value.size() - 2);
    }
    return value;
}

}  // namespace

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

void IniDocument::addEntry(Section& section, QString key, QString value, int line) {
    const int n = int(section.entries.size());
    section.index.insert(fold(key), n);  // replaced below if a duplicate
    section.entries.push_back({std::move(key), std::move(value), line});
    section.lastKeyLine = line;
}

IniDocument IniDocument::parse(QByteArrayView bytes) {
    IniDocument doc;
    xml::TextCodec::Decoded decoded = xml::TextCodec::decode(bytes);
    doc.encoding_ = decoded.encoding;
    const QString& text = decoded.text;
    const qsizetype firstNewline = text.indexOf(u'\n');
    if (firstNewline >= 0 && (firstNewline == 0 || text[firstNewline - 1] != u'\r')) {
        doc.newline_ = QStringLiteral("\n");
    }

    Section* current = nullptr;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0) {
            end = text.size();
        }
        qsizetype lineEnd = end;
        if (lineEnd > pos && text[lineEnd - 1] == u'\r') {
            --lineEnd;
        }
        const QStringView raw = QStringView(text).sliced(pos, lineEnd - pos);
        pos = end + 1;

        const QStringView line = trimmed(raw);
        if (!line.isEmpty() && line.front() == u'[') {
            qsizetype close = line.indexOf(u']');
            if (close < 0) {
                close = line.size();
            }
            const QString name = trimmed(line.sliced(1, close - 1)).toString();
            doc.sections_.push_back({name, raw.toString(), {}, {}, {}, -1});
            const QString folded = fold(name);
            if (!doc.sectionIndex_.contains(folded)) {
                doc.sectionIndex_.insert(folded, int(doc.sections_.size() - 1));
            }
            current = &doc.sections_.back();
            continue;
        }
        if (!current) {
            doc.preamble_.push_back(raw.toString());
            continue;
        }
        const int lineIndex = int(current->lines.size());
        current->lines.push_back(raw.toString());
        if (line.isEmpty() || line.front() == u';') {
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        QString key = trimmed(eq < 0 ? line : line.first(eq)).toString();
        QString value = eq < 0 ? QString() : unquoted(trimmed(line.sliced(eq + 1))).toString();
        const QString folded = fold(key);
        const bool duplicate = current->index.contains(folded);
        const int first = duplicate ? current->index.value(folded) : -1;
        addEntry(*current, std::move(key), std::move(value), lineIndex);
        if (duplicate) {
            current->index.insert(folded, first);
        }
    }
    return doc;
}

QByteArray IniDocument::serialize() const {
    QString text;
    qsizetype size = 0;
    for (const QString& l : preamble_) {
        size += l.size() + 2;
    }
    for (const Section& s : sections_) {
        size += s.header.size() + 2;
        for (const QString& l : s.lines) {
            size += l.size() + 2;
        }
    }
    text.reserve(size);
    for (const QString& l : preamble_) {
        text += l;
        text += newline_;
    }
    for (const Section& s : sections_) {
        text += s.header;
        text += newline_;
        for (const QString& l : s.lines) {
            text += l;
            text += newline_;
        }
    }
    xml::TextEncoding encoding = encoding_;
    if (encoding == xml::TextEncoding::CodePage && !xml::TextCodec::fitsCodePage(text)) {
        // The code page would turn these characters into '?'; UTF-16 with a
        // byte-order mark keeps them and is still read by the Windows side.
        encoding = xml::TextEncoding::Utf16Le;
    }
    return xml::TextCodec::encode(text, encoding);
}

const IniDocument::Section* IniDocument::find(QStringView section) const {
    const auto it = sectionIndex_.constFind(fold(section));
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

const QString* IniDocument::value(QStringView section, QStringView key) const {
    const Section* s = find(section);
    if (!s) {
        return nullptr;
    }
    const auto it = s->index.constFind(fold(key));
    return it == s->index.cend() ? nullptr : &s->entries[*it].value;
}

void IniDocument::set(const QString& section, const QString& key, const QString& value) {
    Section* s = const_cast<Section*>(find(section));
    if (!s) {
        sections_.push_back({section, u'[' + section + u']', {}, {}, {}, -1});
        sectionIndex_.insert(fold(section), int(sections_.size() - 1));
        s = &sections_.back();
    }
    const auto it = s->index.constFind(fold(key));
    if (it != s->index.cend()) {
        Entry& e = s->entries[*it];  // keeps the key's spelling in the file
        e.value = value;
        s->lines[e.line] = e.key + u'=' + value;
        return;
    }
    const int at = s->lastKeyLine + 1;
    s->lines.insert(s->lines.begin() + at, key + u'=' + value);
    for (Entry& e : s->entries) {
        if (e.line >= at) {
            ++e.line;
        }
    }
    addEntry(*s, key, value, at);
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    for (const Section& s : sections_) {
        names += s.name;
    }
    return names;
}

QStringList IniDocument::keyNames(QStringView section) const {
    QStringList names;
    if (const Section* s = find(section)) {
        for (const Entry& e : s->entries) {
            names += e.key;
        }
    }
    return names;
}

}  // namespace tx::common
