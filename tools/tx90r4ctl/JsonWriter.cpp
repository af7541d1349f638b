/*
 * Builds JSON text piece by piece in out_. empty_ holds one flag per open container, true until
 * the container's first element. prefix writes the separator, the indentation and the key before
 * every value, and close decides whether the closing bracket gets its own line. Calls must nest:
 * each begin is matched by its end, innermost first.
 */
#include "JsonWriter.h"

namespace tx::ctl {

void JsonWriter::prefix(const char* key) {
    if (!empty_.empty()) {
        // The first element of a container follows just a newline; later ones follow ",\n".
        // Indentation is two spaces per open container. With nothing open, no separator is
        // written.
        out_ += empty_.back() ? u"\n" : u",\n";
        empty_.back() = false;
        out_ += QString(qsizetype(2 * empty_.size()), u' ');
    }
    if (key) {
        out_ += quoted(QString::fromLatin1(key)) + QStringLiteral(": ");
    }
}

void JsonWriter::close(QChar bracket) {
    // An empty container closes on the same line as {} or []; otherwise the bracket goes on a new
    // line at the enclosing level's indentation. A container must be open when this is called.
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) {
        out_ += u'\n' + QString(qsizetype(2 * empty_.size()), u' ');
    }
    out_ += bracket;
}

void JsonWriter::beginObject(const char* key) {
    prefix(key);
    out_ += u'{';
    empty_.push_back(true);
}

void JsonWriter::endObject() {
    close(u'}');
}

void JsonWriter::beginArray(const char* key) {
    prefix(key);
    out_ += u'[';
    empty_.push_back(true);
}

void JsonWriter::endArray() {
    close(u']');
}

void JsonWriter::value(const char* key, int64_t number) {
    prefix(key);
    out_ += QString::number(number);
}

void JsonWriter::flag(const char* key, bool set) {
    prefix(key);
    out_ += set ? QLatin1String("true") : QLatin1String("false");
}

void JsonWriter::value(const char* key, const QString& text) {
    prefix(key);
    out_ += quoted(text);
}

QString JsonWriter::quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                out += QStringLiteral("\\\"");
                break;
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
                } else {
                    out += c;
                }
        }
    }
    return out + u'"';
}

}  // namespace tx::ctl
