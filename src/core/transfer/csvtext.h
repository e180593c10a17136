#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// CSV as spreadsheet programs read it: UTF-8 with a byte-order mark (so that
// Chinese text opens correctly), fields quoted as RFC 4180 says, lines ending
// in CRLF.
namespace CsvText {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// One field, from UTF-8 text. A field that begins with "=", "+", "-" or "@",
// their fullwidth forms "＝", "＋", "－", "＠", a tab or a carriage return gets
// a "'" in front, so that no spreadsheet takes it for a formula; so does one
// that begins with "'", so that the mark can be taken off again without doubt
// (see withoutFormulaGuard). A field with the separator (a comma in a CSV
// file, a tab in text for a spreadsheet's paste), a quote or a line break is
// quoted, its quotes doubled.
QByteArray field(QByteArrayView utf8, char separator = ',');

// A field's text as it was before `field` guarded it: a "'" followed by any
// of the characters above (or by "'") is taken off. Any other text is
// returned as it is.
QString withoutFormulaGuard(QString text);

// A whole line of fields, CRLF at the end.
QByteArray line(const QList<QByteArrayView> &fields, char separator = ',');

} // namespace CsvText
