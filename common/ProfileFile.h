#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tx::common {

class IniDocument;

// The settings-file object: one private-profile (INI) file, read and written
// the way the Windows private-profile functions do, so files move between
// systems. Used for Mouse.ini, profile files, macro files and skin files.
//
// Each read sees the file as it is now (a parsed copy is kept while the
// file's identity, size and times are unchanged). Each write replaces the
// file atomically under an exclusive lock, re-reading it inside the lock, so
// writers of different keys never lose each other's keys and a crash leaves
// the old or the new file. Between beginGroup() and endGroup() reads see one
// snapshot plus the group's own writes, and the writes are committed as one
// replacement.
//
// Not thread-safe per object; separate objects may be used from any thread.
class ProfileFile {
public:
    explicit ProfileFile(QString path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    const QString& path() const { return path_; }

    // Whether the file can be read: a file that cannot (no permission, not a
    // regular file, larger than any real settings or profile file) reads as
    // empty and is never replaced. *reason, when given, says why.
    enum class Access { Readable, Missing, Unreadable };
    Access access(QString* reason = nullptr) const;

    // GetPrivateProfileInt: the key's leading integer (decimal, or with a
    // 0x/0o/0b prefix; 32-bit wrap), 0 for text without digits, def when the
    // key is missing or empty.
    int GetInt(const QString& section, const QString& key, int def) const;
    // Writes value as "%d". False when the file cannot be written.
    bool WriteInt(const QString& section, const QString& key, int value);
    // The value (trimmed, one pair of double quotes removed), at most 4095
    // characters; def when the key is missing.
    QString GetString(const QString& section, const QString& key,
                      const QString& def = QString()) const;
    // Writes text so that every reader gets it back as it stands (in double
    // quotes when it has blanks or quotes at its ends). Refused (false) for a
    // text, key or section with a line break, a key with '=' or a section
    // with ']', which would change other keys of the file.
    bool WriteString(const QString& section, const QString& key, const QString& text);
    // GetPrivateProfileStruct: succeeds only when the value is exactly
    // 2 * (size + 1) hexadecimal digits whose last pair is the sum of the
    // bytes modulo 256; on failure buffer is left as it was.
    bool GetStruct(const QString& section, const QString& key, void* buffer, size_t size) const;
    // WritePrivateProfileStruct: the bytes as upper-case hexadecimal pairs
    // plus the checksum pair.
    bool WriteStruct(const QString& section, const QString& key, const void* buffer, size_t size);
    // All section names, in file order.
    QStringList sectionNames() const;
    // All key names of section, in file order.
    QStringList keyNames(const QString& section) const;

    // Collects the following writes (and holds one snapshot for reads) until
    // endGroup(), which commits them as one replacement. Groups do not nest.
    void beginGroup();
    // Commits the collected writes; true when there were none or all were
    // written.
    bool endGroup();

    // The struct text WriteStruct writes, and its inverse (exposed for the
    // callers that keep such text elsewhere, and for tests).
    static QString encodeStruct(const void* buffer, size_t size);
    static bool decodeStruct(QStringView text, void* buffer, size_t size);
    // The parsed-copy cache (on by default); off makes every read parse.
    static void setCacheEnabled(bool enabled);

private:
    struct Write {
        QString section;
        QString key;
        QString value;
    };

    std::optional<QString> lookup(const QString& section, const QString& key) const;
    std::shared_ptr<const IniDocument> document() const;
    bool write(const QString& section, const QString& key, QString value);

    QString path_;
    bool grouped_ = false;
    mutable std::shared_ptr<const IniDocument> snapshot_;
    std::vector<Write> pending_;
};

}  // namespace tx::common
