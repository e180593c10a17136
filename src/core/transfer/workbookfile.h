#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class QDate;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An .xlsx workbook of one worksheet, written through libxlsxwriter in its
// constant-memory mode: rows go to disk as they are written, so they must
// come in order. Every call of the library is checked; a failure throws
// DatabaseError naming the file, and the file is then left to its owner
// (a PartialFile) to throw away.
class WorkbookFile {
public:
    // Rows a worksheet holds, the title row included.
    static constexpr int kMaxRows = 1048576;

    // Writes to `path`; `shownPath` is the name failures speak of.
    WorkbookFile(const QString &path, const QString &shownPath, const QString &sheetName);

    // A column's width in characters, and its bold title in the first row.
    void addColumn(int column, double width, const QString &title);
    // The title row stays in view while the rest scrolls.
    void freezeTitleRow();
    // Text (see WorkbookText::cell); false when it was longer than a cell
    // holds and was cut.
    bool writeText(int row, int column, QByteArrayView value);
    // A number cell, as the workbook shows numbers.
    void writeNumber(int row, int column, double value);
    // A date cell, shown as year-month-day.
    void writeDate(int row, int column, const QDate &date);
    // Finishes the file; throws when it could not be written whole.
    void close();

private:
    void check(int error) const;
    [[noreturn]] void fail(const QString &reason) const;

    struct Closer {
        void operator()(lxw_workbook *book) const;
    };

    QString m_shownPath;
    std::unique_ptr<lxw_workbook, Closer> m_book;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_date = nullptr;
};
