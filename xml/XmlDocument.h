#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace tx::xml {

class XmlDocument;

// A handle on one element of a loaded document (or on the document's top
// level, which holds the top-level elements). A null handle stands for "not
// found"; every call on it returns null or empty.
class XmlElement {
public:
    XmlElement() = default;

    bool isNull() const { return doc_ == nullptr; }
    // The element's name; empty for the top level.
    QString name() const;
    // The first child element with exactly that name.
    XmlElement child(QStringView name) const;
    // All child elements, in document order.
    std::vector<XmlElement> children() const;
    // The character data inside the element and its descendants, entities and
    // character references decoded, without surrounding white space.
    QString text() const;

private:
    friend class XmlDocument;
    XmlElement(const XmlDocument* doc, int index) : doc_(doc), index_(index) {}

    const XmlDocument* doc_ = nullptr;
    int index_ = 0;
};

// A small, strict XML reader: the text is decoded from its byte-order mark or
// encoding declaration (UTF-8, UTF-16 LE/BE, the Windows-1252 code page and
// its ASCII/Latin-1 subsets), several elements may stand at the top level,
// attributes are skipped, and document type declarations are skipped without
// defining anything: a reference to an entity other than the five standard
// ones makes the document malformed. Malformed input of any kind fails.
class XmlDocument {
public:
    // Reads and parses a file (at most 16 MiB). False on any failure.
    bool load(const QString& path);
    bool parse(QByteArrayView bytes);
    // The top level; null when nothing was loaded.
    XmlElement top() const;

private:
    friend class XmlElement;
    friend class XmlParser;

    struct Node {
        QString name;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        qsizetype textBegin = 0;  // range of text_ inside the element
        qsizetype textEnd = 0;
    };

    std::vector<Node> nodes_;
    QString text_;  // all character data, in document order
};

}  // namespace tx::xml
