#pragma once

#include <QStringView>

#include <vector>

class XlsxPart;

// Which cell styles of a workbook show numbers as dates. A workbook stores a
// date as a number (days since its epoch) in a cell whose style's number
// format is a date format; this tells those styles apart.
class NumberFormats {
public:
    // Custom number formats a workbook may define before it is taken as broken.
    static constexpr int kMaxCustomFormats = 65536;

    // Reads the styles part (<styleSheet>: its <numFmts> and <cellXfs>).
    void load(XlsxPart &part);

    // Whether the style with index `style` (a cell's "s") shows a date.
    bool isDateStyle(qsizetype style) const
    {
        return style >= 0 && style < qsizetype(m_dateStyles.size()) && m_dateStyles[std::size_t(style)];
    }

    // The built-in formats that show dates: 14-17 and 22, and those of
    // Chinese and other East Asian settings (27-31, 36, 50-54, 57, 58). The
    // built-in formats that show a time alone (18-21 and others) are not.
    static bool isBuiltInDate(int id);
    // Whether a custom format code shows a date: outside quoted text,
    // escaped characters and [...] sections, its first section has a year or
    // day, or a month "m" with no hour or second beside it (which would make
    // it minutes).
    static bool isDateCode(QStringView code);

private:
    std::vector<bool> m_dateStyles;
};
