#pragma once

#include <QFont>

// The windows are designed in Tahoma; fontconfig falls back to an installed
// face (Noto CJK for the Chinese text) where Tahoma is missing.
inline QFont designFont(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    return font;
}

// Windows and dialogs: 8 points (height -11 at 96 dpi).
inline QFont windowFont()
{
    return designFont(8);
}
