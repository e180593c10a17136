#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text as an .xlsx workbook can hold it.
namespace WorkbookText {

// What one worksheet cell holds at most, in characters.
inline constexpr int kMaxCellCharacters = 32767;
// What a sheet's name holds at most, in characters.
inline constexpr int kMaxSheetNameCharacters = 31;

struct Cell {
    // UTF-8 for the workbook library.
    QByteArray text;
    // The value was longer than a cell holds and was cut to fit.
    bool cut = false;
};

// Whether the text at `at` is a character in the workbook's escaped form:
// "_x", four hex digits, "_".
bool looksEscaped(QStringView text, qsizetype at);

// A stored value (any bytes; normally UTF-8) as a cell's text, written so that
// a workbook reader gives the value back: characters XML cannot carry (NUL,
// U+FFFE, U+FFFF) in the workbook's "_xHHHH_" form, and a "_x" that is
// really text, which a reader would take for that form, as "_x005F_x". (The
// library writes the other control characters that way itself.) Bytes that
// are no UTF-8 become U+FFFD, since the file must be valid XML. A value
// longer than a cell holds is cut at a character boundary.
Cell cell(QByteArrayView value);

// Whether `cell`, read from a workbook, may be `whole` as cell() cut it to
// fit: `whole` is longer and begins with it, and it fills the cell (short of
// one unit when the next character is a pair of surrogates, never halved).
bool wasCutFrom(QStringView cell, QStringView whole);

// A sheet name a workbook accepts, made from a list's title: none of
// []:*?/\ or control characters, no "'" or blanks at either end, at most 31
// characters (a character outside the Basic Multilingual Plane is never cut
// in half), not the name Excel keeps for itself ("History"); "钓场" when
// nothing is left.
QString sheetName(const QString &title);

} // namespace WorkbookText
