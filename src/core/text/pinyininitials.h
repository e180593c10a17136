#pragma once

#include <QString>

// The short code (拼音首母) of a water name: for each UTF-16 unit, the capital
// initial of a first-level GB2312 character by its place in code page 936,
// nothing for other two-byte characters, and any other character unchanged.
QString PinyinInitials(const QString &name);

// The letter for an area-position code, or 0 when no range holds it.
char InitialForAreaPosition(int code);
