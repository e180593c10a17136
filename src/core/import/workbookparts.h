#pragma once

#include <QString>

#include <atomic>

class ZipArchive;

// Where the parts an import needs lie in an .xlsx workbook, found the way
// the format says rather than by the names one program happens to use: the
// package's relationships lead to the workbook, the workbook's to its sheets,
// shared strings and styles.
struct WorkbookParts {
    QString sheet;         // the first worksheet (see locate)
    QString sharedStrings; // empty when the workbook has none
    QString styles;        // empty when the workbook has none
    bool system1904 = false;

    // The first worksheet in the workbook's order that is not hidden (the
    // first worksheet when all are); chart sheets are passed over. Throws
    // DatabaseError (Kind::Import) when the workbook or its sheet is missing.
    static WorkbookParts locate(ZipArchive &zip, const QString &fileName, const std::atomic_bool *cancel);
};
