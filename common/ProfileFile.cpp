/*
 * Implements the INI access object on top of ProfileStore. Reads go through lookup(), which checks
 * the open group's queued writes before a parsed document; writes go through write(), which checks
 * the names and either queues the write inside a group or commits it at once. Integers are parsed
 * as GetPrivateProfileInt does, and structs are stored as hexadecimal text with a byte-sum
 * checksum.
 */
#include "common/ProfileFile.h"

#include "common/IniDocument.h"
#include "common/ProfileStore.h"

#include <cstdint>
#include <cstring>

namespace tx::common {

namespace {

constexpr qsizetype kMaxString = 4095;  // the Windows side reads into 4096 characters

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

// A non-digit maps to 99, which is not below any base, so the digit loop in parseInt stops there.
int digitValue(QChar c) {
    const int d = hexDigit(c);
    return d < 0 ? 99 : d;
}

// RtlUnicodeStringToInteger with base 0, as GetPrivateProfileInt uses it.
int parseInt(QStringView s) {
    // Skips leading blanks and control characters, meaning every code point up to the space.
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= u' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    // A prefix is taken only when a character follows the '0'; e.g. "0x1F" gives base 16 and the
    // value 31, while a lone "0" stays decimal.
    if (i + 1 < s.size() && s[i] == u'0') {
        const char16_t p = s[i + 1].toLower().unicode();
        base = p == u'x' ? 16 : p == u'o' ? 8 : p == u'b' ? 2 : 10;
        if (base != 10) {
            i += 2;
        }
    }
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i]);
        // The cast turns -1 into a huge value, so any digit not below the base ends the number:
        // "12abc" gives 12 and "abc" gives 0.
        if (unsigned(d) >= base) {
            break;
        }
        value = value * base + unsigned(d);
    }
    // value wraps modulo 2^32 while digits accumulate, and the negation is unsigned too; e.g. "-5"
    // yields 0u - 5, which converts back to -5.
    return int(negative ? 0u - value : value);
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

}  // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

ProfileFile::Access ProfileFile::access(QString* reason) const {
    switch (ProfileStore::check(path_, reason)) {
        case ProfileStore::Access::Readable:
            return Access::Readable;
        case ProfileStore::Access::Missing:
            return Access::Missing;
        case ProfileStore::Access::Unreadable:
            break;
    }
    return Access::Unreadable;
}

std::shared_ptr<const IniDocument> ProfileFile::document() const {
    // Outside a group each read asks the store again, so it sees the file as it is now.
    if (!grouped_) {
        return ProfileStore::read(path_);
    }
    if (!snapshot_) {
        snapshot_ = ProfileStore::read(path_);
    }
    return snapshot_;
}

std::optional<QString> ProfileFile::lookup(const QString& section, const QString& key) const {
    // The group's own writes first, newest first.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        // Names compare without regard to case, so a write queued as "DPI" answers a read of
        // "dpi".
        if (it->section.compare(section, Qt::CaseInsensitive) == 0 &&
            it->key.compare(key, Qt::CaseInsensitive) == 0) {
            return it->value;
        }
    }
    const auto doc = document();
    if (const QString* value = doc->value(section, key)) {
        return *value;
    }
    return std::nullopt;
}

int ProfileFile::GetInt(const QString& section, const QString& key, int def) const {
    const auto value = lookup(section, key);
    // An empty value counts as missing and yields def, whereas GetString returns the empty text.
    return value && !value->isEmpty() ? parseInt(*value) : def;
}

bool ProfileFile::WriteInt(const QString& section, const QString& key, int value) {
    return write(section, key, QString::number(value));
}

QString ProfileFile::GetString(const QString& section, const QString& key,
                               const QString& def) const {
    const auto value = lookup(section, key);
    // The default is capped at the same length, so callers never get more than kMaxString
    // characters.
    return value ? value->left(kMaxString) : def.left(kMaxString);
}

bool ProfileFile::WriteString(const QString& section, const QString& key, const QString& text) {
    return write(section, key, text);
}

bool ProfileFile::GetStruct(const QString& section, const QString& key, void* buffer,
                            size_t size) const {
    const auto value = lookup(section, key);
    // decodeStruct leaves buffer unchanged on failure, so a missing key and a malformed value both
    // keep the caller's data.
    return value && decodeStruct(*value, buffer, size);
}

bool ProfileFile::WriteStruct(const QString& section, const QString& key, const void* buffer,
                              size_t size) {
    return write(section, key, encodeStruct(buffer, size));
}

QStringList ProfileFile::sectionNames() const {
    return document()->sectionNames();
}

QStringList ProfileFile::keyNames(const QString& section) const {
    return document()->keyNames(section);
}

void ProfileFile::beginGroup() {
    // Clearing snapshot_ makes the first read in the group parse the file afresh; writes queued
    // earlier and never committed are dropped.
    grouped_ = true;
    snapshot_.reset();
    pending_.clear();
}

bool ProfileFile::endGroup() {
    grouped_ = false;
    snapshot_.reset();
    if (pending_.empty()) {
        return true;
    }
    // Moved out before the commit, so the object is already ungrouped and empty whatever the
    // commit returns.
    const std::vector<Write> writes = std::move(pending_);
    pending_.clear();
    return ProfileStore::commit(path_, [&](IniDocument& doc) {
        for (const Write& w : writes) {
            doc.set(w.section, w.key, w.value);
        }
    });
}

bool ProfileFile::write(const QString& section, const QString& key, QString value) {
    // Checked before queueing, so a refused write returns false at once, even inside a group, and
    // never reaches the file.
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value) || section.contains(u']') || key.contains(u'=') ||
        key.trimmed().startsWith(u'[') || key.trimmed().startsWith(u';')) {
        return false;
    }
    if (grouped_) {
        // Names as the document keeps them once set (see lookup()).
        pending_.push_back(
            {IniDocument::readName(section), IniDocument::readName(key), std::move(value)});
        return true;
    }
    // Outside a group each write is its own commit of one key.
    return ProfileStore::commit(path_, [&](IniDocument& doc) { doc.set(section, key, value); });
}

QString ProfileFile::encodeStruct(const void* buffer, size_t size) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // Two characters per byte plus two for the checksum; e.g. the bytes 01 FF give "01FF00",
    // because 0x01 + 0xFF wraps to 0x00.
    QString text(qsizetype(size * 2 + 2), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum = uint8_t(sum + bytes[i]);
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 15];
    }
    *out++ = kHex[sum >> 4];
    *out++ = kHex[sum & 15];
    return text;
}

bool ProfileFile::decodeStruct(QStringView text, void* buffer, size_t size) {
    // The length must match exactly, so a text with one pair too many or too few fails before
    // anything is decoded.
    if (size_t(text.size()) != size * 2 + 2) {
        return false;
    }
    // Decode into scratch first: a failed read leaves the caller's buffer.
    uint8_t local[1024];
    std::unique_ptr<uint8_t[]> heap;
    uint8_t* scratch = local;
    if (size > sizeof local) {
        heap.reset(new uint8_t[size]);
        scratch = heap.get();
    }
    uint8_t sum = 0;
    // Runs size + 1 times: the last pair is the stored checksum and is compared with the running
    // sum rather than stored.
    for (size_t i = 0; i <= size; ++i) {
        const int hi = hexDigit(text[qsizetype(2 * i)]);
        const int lo = hexDigit(text[qsizetype(2 * i + 1)]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        const uint8_t byte = uint8_t(hi << 4 | lo);
        if (i == size) {
            if (byte != sum) {
                return false;
            }
        } else {
            scratch[i] = byte;
            sum = uint8_t(sum + byte);
        }
    }
    std::memcpy(buffer, scratch, size);
    return true;
}

void ProfileFile::setCacheEnabled(bool enabled) {
    // The setting is global to ProfileStore, so it affects every ProfileFile object and not only
    // this one.
    ProfileStore::setCacheEnabled(enabled);
}

}  // namespace tx::common
