#pragma once

#include <QString>

// Reads one value from an INI file the way Windows profile functions do:
// section and key without regard to case; the value is the text after the
// first "=", with surrounding blanks and one pair of surrounding quotes
// removed, cut at 2047 characters. UTF-8, with or without a byte-order mark.
// A missing file, section or key gives `fallback`.
namespace IniFile {

constexpr int kMaxValueLength = 2047;

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback = QString());

} // namespace IniFile
