/*
 * Reads a file of at most 16 MiB into one XmlDocument. decodeDocument turns the bytes into text,
 * then XmlParser walks that text once and fills the document's flat node list and the single text_
 * string holding all character data. Node 0 stands for the top level; each element links to its
 * first child, last child and next sibling by index, and records the range of text_ written while
 * it was open. Any failure leaves nodes_ and text_ empty, so top() then returns a null handle.
 * XmlElement handles are a document pointer plus an index, read straight from nodes_.
 */
#include "xml/XmlDocument.h"

#include "platform/RegularFile.h"
#include "xml/TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace tx::xml {

namespace {

// The limit applies both to the file read in load() and to bytes handed directly to parse().
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// Bounds nesting: startTag refuses a new element once this many are open.
constexpr int kMaxDepth = 256;

bool isSpace(QChar c) {
    // Only these four characters count as white space; no other Unicode space does.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isNameChar(QChar c) {
    // Names are taken loosely: any character except white space and the delimiters listed, so a
    // name may start with a digit or hold a colon.
    return !isSpace(c) && c != u'/' && c != u'>' && c != u'<' && c != u'=' && c != u'"' &&
           c != u'\'' && c != u'&';
}

// The encoding named by an ASCII declaration "<?xml ... encoding='X'?>".
QByteArray declaredEncoding(QByteArrayView bytes) {
    // Only a declaration at the very first byte counts; decodeDocument has already handled every
    // byte-order mark before calling here.
    if (!bytes.startsWith("<?xml")) {
        return {};
    }
    const qsizetype end = bytes.indexOf("?>");
    // Without "?>" the search covers the whole input.
    const QByteArrayView decl = bytes.first(end < 0 ? bytes.size() : end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0) {
        return {};
    }
    // 8 is the length of "encoding"; the spaces, tabs and '=' after it are skipped in any order.
    qsizetype i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t')) {
        ++i;
    }
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) {
        return {};
    }
    const char quote = decl[i];
    const qsizetype close = decl.indexOf(quote, i + 1);
    // Example: <?xml version="1.0" encoding='UTF-8'?> yields "utf-8"; an unclosed quote yields an
    // empty name.
    return close < 0 ? QByteArray() : decl.sliced(i + 1, close - i - 1).toByteArray().toLower();
}

// Decodes the document's bytes; false when the encoding is unknown or the
// bytes do not fit it.
bool decodeDocument(QByteArrayView bytes, QString* text) {
    // Byte-order marks win over any declaration.
    if (TextCodec::bomLength(bytes, TextEncoding::Utf8Bom)) {
        *text = TextCodec::decodeAs(bytes, TextEncoding::Utf8Bom);
        return true;
    }
    for (TextEncoding e : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        if (TextCodec::bomLength(bytes, e)) {
            *text = TextCodec::decodeAs(bytes, e);
            return true;
        }
    }
    // Without a mark, a '<' paired with a zero byte shows UTF-16 text starting with markup, and
    // the order of the pair gives the byte order.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == 0) {
        *text = TextCodec::decodeAs(bytes, TextEncoding::Utf16Le);
        return true;
    }
    if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == '<') {
        *text = TextCodec::decodeAs(bytes, TextEncoding::Utf16Be);
        return true;
    }
    const QByteArray name = declaredEncoding(bytes);
    // All of these names are decoded with the one code-page table.
    if (name == "windows-1252" || name == "cp1252" || name == "iso-8859-1" || name == "latin1" ||
        name == "us-ascii" || name == "ascii") {
        *text = TextCodec::decodeAs(bytes, TextEncoding::CodePage);
        return true;
    }
    if (name.isEmpty() || name == "utf-8" || name == "utf8") {
        // Without a declaration, bytes that are not UTF-8 are taken as the
        // system code page, as the Windows reader does.
        *text = TextCodec::decode(bytes).text;
        return true;
    }
    // Any other name goes to Qt; an unknown name or an undecodable byte fails the document.
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        return false;
    }
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

// One pass over the decoded text that builds the node list.
class XmlParser {
public:
    XmlParser(XmlDocument& doc, const QString& src) : doc_(doc), s_(src) {}

    // Resets the document first, then alternates between markup and character runs until the text
    // ends; node 0 is the top level and the bottom of the stack.
    bool run() {
        doc_.nodes_.assign(1, XmlDocument::Node{});
        doc_.text_.clear();
        stack_.assign(1, 0);
        while (pos_ < s_.size()) {
            if (s_[pos_] == u'<') {
                if (!markup()) {
                    return false;
                }
            } else if (!characters()) {
                return false;
            }
        }
        // The top level's range spans all character data.
        doc_.nodes_[0].textEnd = doc_.text_.size();
        // An element still open at the end makes the document malformed.
        return stack_.size() == 1;
    }

private:
    bool startsWith(QStringView prefix) const {
        return QStringView(s_).sliced(pos_).startsWith(prefix);
    }

    // Skips to just after terminator; false when it never comes.
    bool skipPast(QStringView terminator) {
        const qsizetype at = s_.indexOf(terminator, pos_);
        if (at < 0) {
            return false;
        }
        pos_ = at + terminator.size();
        return true;
    }

    bool markup() {
        // Order matters: the specific "<!", "<?" and "</" forms must be tested before startTag,
        // which takes any other '<'.
        if (startsWith(u"<!--")) {
            return skipPast(u"-->");
        }
        if (startsWith(u"<?")) {
            return skipPast(u"?>");
        }
        if (startsWith(u"<![CDATA[")) {
            // Character data, CDATA included, is refused outside every element.
            if (stack_.size() == 1) {
                return false;
            }
            const qsizetype begin = pos_ + 9;
            if (!skipPast(u"]]>")) {
                return false;
            }
            // The section's text is copied without entity decoding; pos_ - 3 excludes the "]]>"
            // just skipped.
            doc_.text_ += QStringView(s_).sliced(begin, pos_ - 3 - begin);
            return true;
        }
        if (startsWith(u"<!DOCTYPE")) {
            return doctype();
        }
        if (startsWith(u"</")) {
            return endTag();
        }
        return startTag();
    }

    // Skipped whole, internal subset included: nothing in it is defined.
    bool doctype() {
        // A document type is accepted only at the top level.
        if (stack_.size() != 1) {
            return false;
        }
        int brackets = 0;
        // pos_ += 9 steps over "<!DOCTYPE"; quoted strings are jumped whole and brackets are
        // counted, so a '>' inside the internal subset does not end the declaration.
        for (pos_ += 9; pos_ < s_.size(); ++pos_) {
            const QChar c = s_[pos_];
            if (c == u'"' || c == u'\'') {
                const qsizetype close = s_.indexOf(c, pos_ + 1);
                if (close < 0) {
                    return false;
                }
                pos_ = close;
            } else if (c == u'[') {
                ++brackets;
            } else if (c == u']') {
                --brackets;
            } else if (c == u'>' && brackets <= 0) {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    QString name() {
        const qsizetype begin = pos_;
        // May return an empty name; callers treat that as malformed.
        while (pos_ < s_.size() && isNameChar(s_[pos_])) {
            ++pos_;
        }
        return s_.mid(begin, pos_ - begin);
    }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) {
            ++pos_;
        }
    }

    bool attributes() {
        for (;;) {
            // Each attribute must follow white space, so <a x='1'y='2'> fails at y.
            const bool spaced = pos_ < s_.size() && isSpace(s_[pos_]);
            skipSpace();
            if (pos_ >= s_.size()) {
                return false;
            }
            // Leaves pos_ on '>' or on the '/' of "/>" for startTag to consume.
            if (s_[pos_] == u'>' || startsWith(u"/>")) {
                return true;
            }
            if (!spaced || name().isEmpty()) {
                return false;
            }
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != u'=') {
                return false;
            }
            ++pos_;
            skipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != u'"' && s_[pos_] != u'\'')) {
                return false;
            }
            const qsizetype close = s_.indexOf(s_[pos_], pos_ + 1);
            // A value is checked only for a closing quote and for the absence of '<', then
            // dropped.
            if (close < 0 || QStringView(s_).sliced(pos_, close - pos_).contains(u'<')) {
                return false;
            }
            pos_ = close + 1;
        }
    }

    bool startTag() {
        ++pos_;
        QString tag = name();
        if (tag.isEmpty() || !attributes()) {
            return false;
        }
        // attributes() returns true only at '>' or "/>", so one character tells which, and pos_
        // steps 2 or 1 past the tag end.
        const bool empty = s_[pos_] == u'/';
        pos_ += empty ? 2 : 1;
        // stack_ holds node 0 plus the open elements, so with 256 elements open a further one,
        // empty or not, is refused.
        if (stack_.size() > kMaxDepth) {
            return false;
        }
        const int index = int(doc_.nodes_.size());
        XmlDocument::Node node;
        node.name = std::move(tag);
        node.textBegin = node.textEnd = doc_.text_.size();
        doc_.nodes_.push_back(std::move(node));
        // The parent reference is taken only after push_back, since the push may move every node.
        XmlDocument::Node& parent = doc_.nodes_[stack_.back()];
        // lastChild lets each new child be linked in constant time, without walking the sibling
        // chain.
        if (parent.lastChild < 0) {
            parent.firstChild = index;
        } else {
            doc_.nodes_[parent.lastChild].next = index;
        }
        parent.lastChild = index;
        // An empty element closes at once and is never pushed, so its text range stays empty.
        if (!empty) {
            stack_.push_back(index);
        }
        return true;
    }

    bool endTag() {
        pos_ += 2;
        const QString tag = name();
        skipSpace();
        // The name must match the innermost open element exactly; white space is allowed before
        // '>', but a closing tag at the top level fails.
        if (pos_ >= s_.size() || s_[pos_] != u'>' || stack_.size() == 1 ||
            doc_.nodes_[stack_.back()].name != tag) {
            return false;
        }
        ++pos_;
        // Closing after all nested text was appended makes the range cover the text of descendants
        // too.
        doc_.nodes_[stack_.back()].textEnd = doc_.text_.size();
        stack_.pop_back();
        return true;
    }

    bool characters() {
        qsizetype end = s_.indexOf(u'<', pos_);
        if (end < 0) {
            end = s_.size();
        }
        const QStringView run = QStringView(s_).sliced(pos_, end - pos_);
        pos_ = end;
        if (stack_.size() == 1) {
            // Only white space may stand between top-level elements.
            for (QChar c : run) {
                if (!isSpace(c)) {
                    return false;
                }
            }
            return true;
        }
        // Inside an element, '&' through ';' is decoded by reference(), and a '&' with no later
        // ';' in the same run fails; other characters, '>' included, are copied as they stand.
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (run[i] != u'&') {
                doc_.text_ += run[i];
                continue;
            }
            const qsizetype semi = run.indexOf(u';', i);
            if (semi < 0 || !reference(run.sliced(i + 1, semi - i - 1))) {
                return false;
            }
            // Resumes just after the ';'.
            i = semi;
        }
        return true;
    }

    bool reference(QStringView ref) {
        static const struct {
            const char16_t* name;
            char16_t c;
        } kEntities[] = {
            {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}};
        for (const auto& e : kEntities) {
            if (ref == QStringView(e.name)) {
                doc_.text_ += QChar(e.c);
                return true;
            }
        }
        if (!ref.startsWith(u'#')) {
            return false;  // no other entity is ever defined
        }
        // Numeric form: "#65" is decimal and "#x41" is hex, both giving 'A'; only a lowercase x
        // marks hex.
        const bool hex = ref.size() > 1 && (ref[1] == u'x');
        const QStringView digits = ref.sliced(hex ? 2 : 1);
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        // Empty digits, a leading '+', NUL, values past U+10FFFF and surrogate code points all
        // fail.
        if (!ok || digits.isEmpty() || digits[0] == u'+' || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        const char32_t c = code;
        // fromUcs4 turns a code point above U+FFFF into a surrogate pair.
        doc_.text_ += QString::fromUcs4(&c, 1);
        return true;
    }

    XmlDocument& doc_;
    // A reference, so the decoded string must outlive the parser, as it does in parse().
    const QString& s_;
    qsizetype pos_ = 0;
    std::vector<int> stack_;  // open elements; 0 is the top level
};

bool XmlDocument::load(const QString& path) {
    QByteArray bytes;
    if (platform::RegularFile::read(QFile::encodeName(path).constData(), kMaxFileSize, &bytes) !=
        platform::RegularFile::Ok) {
        // A failed read clears the document as a failed parse does, so top() is null either way.
        nodes_.clear();
        text_.clear();
        return false;
    }
    return parse(bytes);
}

bool XmlDocument::parse(QByteArrayView bytes) {
    QString text;
    // The size is checked again for bytes given directly; the three checks run in order and stop
    // at the first failure.
    if (bytes.size() > kMaxFileSize || !decodeDocument(bytes, &text) ||
        !XmlParser(*this, text).run()) {
        nodes_.clear();
        text_.clear();
        return false;
    }
    return true;
}

XmlElement XmlDocument::top() const {
    // Null before the first load or parse and after any failed one.
    return nodes_.empty() ? XmlElement() : XmlElement(this, 0);
}

QString XmlElement::name() const {
    return doc_ ? doc_->nodes_[index_].name : QString();
}

XmlElement XmlElement::child(QStringView name) const {
    if (!doc_) {
        return {};
    }
    // Scans siblings from firstChild and returns the first match, so later elements of the same
    // name are reachable only through children().
    for (int i = doc_->nodes_[index_].firstChild; i >= 0; i = doc_->nodes_[i].next) {
        if (doc_->nodes_[i].name == name) {
            return XmlElement(doc_, i);
        }
    }
    return {};
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    if (doc_) {
        for (int i = doc_->nodes_[index_].firstChild; i >= 0; i = doc_->nodes_[i].next) {
            out.push_back(XmlElement(doc_, i));
        }
    }
    return out;
}

QString XmlElement::text() const {
    if (!doc_) {
        return {};
    }
    const XmlDocument::Node& n = doc_->nodes_[index_];
    // The range includes descendant text; only the ends are trimmed, and inner white space stays.
    return QStringView(doc_->text_)
        .sliced(n.textBegin, n.textEnd - n.textBegin)
        .trimmed()
        .toString();
}

}  // namespace tx::xml
