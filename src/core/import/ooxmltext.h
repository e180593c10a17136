#pragma once

#include <QString>

// Text as workbooks store it in strings and cells: a character XML cannot
// hold (a carriage return, other control characters) is written "_xHHHH_"
// with its code in hex, and a "_x" that is really text is written
// "_x005F_x". Returns the text with those written forms turned back.
namespace OoxmlText {
QString unescape(QString text);
} // namespace OoxmlText
