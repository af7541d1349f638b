#pragma once

#include "xml/TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tx::common {

// One private-profile (INI) file parsed into memory, with the rules of the
// Windows private-profile functions: section and key names compared without
// regard to case (the first of duplicates wins), values trimmed of blanks and
// of one pair of double quotes, ';' comment lines. Every line the program does
// not change is written back as it was, in its order, encoding and line ending.
class IniDocument {
public:
    IniDocument() = default;
    // Parses file bytes; never fails (unreadable lines are kept as they are).
    static IniDocument parse(QByteArrayView bytes);
    // The file bytes, in the document's encoding and line ending; a document
    // without a byte-order mark (UTF-8 or code page) whose text its encoding
    // would not give to a Windows reader as it is becomes UTF-16LE with a mark.
    QByteArray serialize() const;

    // The value of key in section, or nullptr when either is absent.
    const QString* value(QStringView section, QStringView key) const;
    // Sets a value: an existing key's line is replaced, a new key goes after
    // its section's last key, a new section goes at the end of the file.
    // Names are trimmed and the value is written as writtenValue() makes it,
    // so value() then gives what a fresh parse of the file gives.
    void set(const QString& section, const QString& key, const QString& value);
    // Counts the changes set() made: equal before and after a series of
    // set() calls when none of them changed the file's text.
    int revision() const { return revision_; }
    // The section or key name a reader finds for a written one: trimmed.
    static QString readName(QStringView written);
    // The value a reader finds for text written after "key=": trimmed of
    // blanks and of one pair of double quotes.
    static QString readValue(QStringView written);
    // The text to write after "key=" so that readValue() gives value back:
    // the value itself, or the value in one more pair of double quotes when
    // it has blanks or quotes at its ends (read the same way on Windows).
    static QString writtenValue(const QString& value);

    QStringList sectionNames() const;
    QStringList keyNames(QStringView section) const;

    xml::TextEncoding encoding() const { return encoding_; }

private:
    struct Entry {
        QString key;
        QString value;
        int line;  // index into Section::lines
    };
    struct Section {
        QString name;
        QString header;              // the "[name]" line as written
        std::vector<QString> lines;  // body lines, keys and others
        std::vector<Entry> entries;
        int lastKeyLine = -1;
    };
    // (section, folded key): one index for the whole document, built once
    // per parse, so a file of many small sections costs no more per section
    // than a key does.
    using KeyRef = std::pair<int, QString>;

    void addLine(QString raw, int& current);
    static QString fold(QStringView name);
    void addEntry(int section, QString key, QString value, int line);
    int find(QStringView section) const;  // -1 when absent
    const Entry* entry(int section, QStringView key) const;

    std::vector<QString> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_;  // folded name -> first section
    QHash<KeyRef, int> keyIndex_;       // -> first entry of the key
    xml::TextEncoding encoding_ = xml::TextEncoding::Utf8;
    QString newline_ = QStringLiteral("\r\n");
    int revision_ = 0;
};

}  // namespace tx::common
