#pragma once

#include "core/import/numberformats.h"
#include "core/import/sharedstrings.h"
#include "core/import/sheetreader.h"

#include <memory>

class QIODevice;
class ZipArchive;
class XlsxPart;

// The first worksheet of an .xlsx workbook, read a row at a time straight
// from the ZIP file (ZipArchive) with Qt's XML stream reader; nothing is
// unpacked to disk.
//
// Cells: shared strings and inline strings (rich text put together), numbers
// (an integer as its digits, "13800138000" rather than 1.38E+10; others with
// up to 15 significant digits), TRUE and FALSE, error values as shown
// ("#DIV/0!"), formulas by the value the workbook saved with them (none: an
// empty cell), numbers in a date style as "yyyy-m-d" (both date systems).
// Cells are placed by their reference, so a column the file skips is an
// empty cell; merged cells hold their value in the top-left cell only.
//
// Limits: see XlsxPart (ZIP bombs, huge single cells) and SharedStrings;
// the sheet may inflate to kMaxSheetBytes and streams at any size. A row
// with a cell past column kMaxColumns (XFD) or more than kMaxRowCharacters
// characters gets a problem and the excess is not kept.
class XlsxReader : public SheetReader {
public:
    static constexpr qint64 kMaxSheetBytes = 2LL * 1024 * 1024 * 1024;
    static constexpr qint64 kMaxSharedStringBytes = 1024LL * 1024 * 1024;
    static constexpr qint64 kMaxStylesBytes = 64 * 1024 * 1024;

    // Reads from `device` (open for reading, left to the caller); `fileName`
    // is how messages name the file. Reads the workbook's structure, styles
    // and shared strings before it returns; throws DatabaseError
    // (Kind::Import) when they are broken or missing.
    XlsxReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options = {});
    ~XlsxReader() override;

    bool next(SheetRow &row) override;
    double progress() const override;

    // A number of days as a workbook stores a date (the fraction is the time
    // of day), as "yyyy-m-d" ("2015-3-4"); empty when it is no day a
    // spreadsheet shows as a date (before the epoch, after 9999-12-31). In
    // the 1900 date system day 1 is 1900-1-1 and, as in the first
    // spreadsheets, day 60 is 1900-2-29, a day that never was; in the 1904
    // system (workbooks from old Macs) day 0 is 1904-1-1.
    static QString dateText(double serial, bool system1904);

private:
    struct Cell {
        QString type;
        qsizetype style = 0;
        QString value;      // <v>
        QString inlineText; // <is>
        bool hasInline = false;
    };

    void readRow(SheetRow &row);
    void readCell(Cell &cell, SheetRow &row);
    QString cellText(const Cell &cell, SheetRow &row) const;
    void place(int column, QString text, SheetRow &row);

    std::unique_ptr<ZipArchive> m_zip;
    NumberFormats m_formats;
    SharedStrings m_strings;
    bool m_system1904 = false;
    std::unique_ptr<XlsxPart> m_sheet; // after m_zip: the entry closes before its archive
    bool m_inSheetData = false;
    qint64 m_lastRow = 0;
    qsizetype m_rowCharacters = 0;
};
