#pragma once

#include <QString>
#include <QStringView>

// Text as an XML 1.0 file can hold it, for the waypoint files: the
// characters XML 1.0 forbids are dropped (control characters other than tab
// and line feed, U+FFFE, U+FFFF), a lone surrogate (broken UTF-16) becomes
// U+FFFD, and every line ends in a line feed (CR LF and CR alike, as an XML
// reader would turn them anyway). Markup characters stay as they are: the
// XML writer escapes them.
namespace XmlText {
QString sanitized(QStringView text);
} // namespace XmlText
