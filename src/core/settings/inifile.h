#pragma once

#include <QString>

// Reads one value from an INI file the way Windows profile functions do:
// section and key without regard to case; the value is the text after the
// first "=", with surrounding blanks and one pair of surrounding quotes
// removed, cut at 2047 characters. UTF-8, with or without a byte-order mark.
// A missing file, section or key gives `fallback`, and so does anything that
// is not a regular file of at most kMaxFileSize bytes (a pipe, a device, a
// link to either, a huge file): a settings file is read on the user's clicks
// and must never block or fill the memory.
namespace IniFile {

constexpr int kMaxValueLength = 2047;
constexpr qint64 kMaxFileSize = 1024 * 1024;

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback = QString());

// The same, from the file's bytes.
QString valueFromText(const QByteArray &content, const QString &section, const QString &key,
                      const QString &fallback = QString());

} // namespace IniFile
