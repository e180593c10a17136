#pragma once

#include <QString>

class RowSet;

// How text from the directory, a setting or the user is put on screen: always
// as plain text, never interpreted as markup, and no longer than a screen can
// use, so that a huge value costs no more to draw than a short one. The whole
// value stays in the data, the editors and the clipboard.
namespace ShownText {

// The most UTF-16 units a cell, a tooltip or the status line shows.
constexpr qsizetype kLimit = 1000;

// `text` cut to kLimit units with "…" after it when it was longer.
QString bounded(const QString &text);
// A tooltip that shows `text` (bounded) exactly as it reads: tooltips take
// markup whenever a text looks like it, so the text goes in escaped.
QString plainToolTip(const QString &text);

// What a view shows of a stored value for `role` (display or tooltip): a
// bounded prefix, decoding no more of the value than that needs.
QString forView(const RowSet &rows, int row, int field, int role);

} // namespace ShownText
