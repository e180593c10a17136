#include "core/transfer/workbookfile.h"

#include "core/database/databaseerror.h"
#include "core/transfer/workbooktext.h"

#include <QDate>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>

void WorkbookFile::Closer::operator()(lxw_workbook *book) const
{
    // An unfinished file is thrown away by its owner; this frees the memory.
    workbook_close(book);
}

WorkbookFile::WorkbookFile(const QString &path, const QString &shownPath, const QString &sheetName)
    : m_shownPath(shownPath)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_book.reset(workbook_new_opt(QFile::encodeName(path).constData(), &options));
    if (!m_book)
        fail(QStringLiteral("无法创建工作簿"));
    QByteArray name = WorkbookText::sheetName(sheetName).toUtf8();
    // The name is made to be one the library takes; should it still
    // refuse it, the sheet gets the plain default name rather than none.
    if (workbook_validate_sheet_name(m_book.get(), name.constData()) != LXW_NO_ERROR)
        name = WorkbookText::sheetName(QString()).toUtf8();
    m_sheet = workbook_add_worksheet(m_book.get(), name.constData());
    m_bold = workbook_add_format(m_book.get());
    m_date = workbook_add_format(m_book.get());
    if (!m_sheet || !m_bold || !m_date)
        fail(QStringLiteral("无法创建工作表"));
    format_set_bold(m_bold);
    format_set_num_format(m_date, "yyyy-m-d");
}

void WorkbookFile::addColumn(int column, double width, const QString &title)
{
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
    check(worksheet_write_string(m_sheet, 0, lxw_col_t(column), WorkbookText::cell(title.toUtf8()).text.constData(),
                                 m_bold));
}

void WorkbookFile::freezeTitleRow()
{
    worksheet_freeze_panes(m_sheet, 1, 0);
}

bool WorkbookFile::writeText(int row, int column, QByteArrayView value)
{
    const WorkbookText::Cell cell = WorkbookText::cell(value);
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), cell.text.constData(), nullptr));
    return !cell.cut;
}

void WorkbookFile::writeNumber(int row, int column, double value)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void WorkbookFile::writeDate(int row, int column, const QDate &date)
{
    lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
    check(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &when, m_date));
}

void WorkbookFile::close()
{
    lxw_workbook *book = m_book.release(); // freed by the library whatever the outcome
    errno = 0; // what the file system says, if it refuses
    check(workbook_close(book));
}

void WorkbookFile::check(int error) const
{
    if (error == LXW_NO_ERROR)
        return;
    // The library's own texts are English: a failure to write says why
    // through errno, the rest by the library's number.
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        throw DatabaseError(DatabaseError::Kind::Write, m_shownPath, 0, ENOMEM);
    if (error >= LXW_ERROR_CREATING_XLSX_FILE && error <= LXW_ERROR_ZIP_CLOSE && errno != 0)
        throw DatabaseError(DatabaseError::Kind::Write, m_shownPath, 0, errno);
    fail(QStringLiteral("生成工作簿时出错（代码 %1）").arg(error));
}

void WorkbookFile::fail(const QString &reason) const
{
    throw DatabaseError(DatabaseError::Kind::Write, m_shownPath, 0, 0, reason);
}
