#pragma once

#include <QString>
#include <QStringList>

namespace tx::common {

// The macro name list: keys "0" to "19" of section "MACRO_LIST" in the
// settings file. The key number is the macro's number.
class MacroList {
public:
    static constexpr int kMaxMacros = 20;

    explicit MacroList(QString settingsPath);

    // The first number whose name equals name exactly (case-sensitive), or -1.
    int find(const QString& name) const;
    // Writes name into the first free key, found and written in one locked
    // step so that two writers never take the same key. False when all
    // twenty are taken or the name is not a valid macro name
    // (MacroFile::checkName).
    bool add(const QString& name);
    // Puts `to` in place of `from` in every key holding it, so the macro
    // keeps its number. Refused like add(); false when `from` is not listed.
    bool rename(const QString& from, const QString& to);
    // Empties every key holding name.
    bool remove(const QString& name);
    // The non-empty names, in key order.
    QStringList names() const;
    // The name under key number (empty when free or out of range).
    QString nameAt(int number) const;
    // Writes key number (0-19); an empty name frees it. Refused like add().
    bool setName(int number, const QString& name);

private:
    QString path_;
};

}  // namespace tx::common
