#include "core/transfer/spotexport.h"

#include "core/database/databaseerror.h"
#include "core/database/listrequest.h"
#include "core/directory/spotcolumns.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/partialfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <array>

namespace SpotExport {

namespace {

constexpr int kColumns = int(std::size(kSpotColumns));
constexpr int kProgressEvery = 1000;
// Rows a worksheet can hold, the title row included.
constexpr int kMaxSheetRows = 1048576;

// Runs the list's statement and hands each row's nine cells on.
int eachRow(Connection &connection, const ListRequest &list, const Progress &progress,
            const std::function<void(const QList<QByteArrayView> &)> &writeRow)
{
    Statement statement(connection, list.sql, list.params);
    std::array<int, kColumns> fieldOf{};
    for (int c = 0; c < kColumns; ++c)
        fieldOf[std::size_t(c)] = statement.columnIndex(QLatin1String(kSpotColumns[c].field));
    QList<QByteArrayView> cells(kColumns);
    int rows = 0;
    while (statement.next()) {
        for (int c = 0; c < kColumns; ++c) {
            const int f = fieldOf[std::size_t(c)];
            cells[c] = f >= 0 ? statement.row().cell(f) : QByteArrayView();
        }
        writeRow(cells);
        ++rows;
        if (progress && rows % kProgressEvery == 0 && !progress(rows))
            throw StatementCancelled();
    }
    return rows;
}

int writeCsv(Connection &connection, const ListRequest &list, const QString &path, const Progress &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DatabaseError(QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.write(CsvText::kByteOrderMark);
    QList<QByteArray> titles;
    for (const SpotColumn &c : kSpotColumns)
        titles.append(QString::fromUtf16(c.title).toUtf8());
    file.write(CsvText::line(QList<QByteArrayView>(titles.begin(), titles.end())));
    // QSaveFile writes under a temporary name and renames on commit; a
    // failure or cancel below discards it and leaves any target untouched.
    const int rows = eachRow(connection, list, progress, [&](const QList<QByteArrayView> &cells) {
        file.write(CsvText::line(cells));
    });
    if (!file.commit())
        throw DatabaseError(QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return rows;
}

int writeXlsx(Connection &connection, const ListRequest &list, const QString &path, const QString &title,
              const Progress &progress)
{
    PartialFile temporary(path);
    const QByteArray temporaryName = QFile::encodeName(temporary.path());
    // Rows go to disk as they are written: memory stays bounded.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        throw DatabaseError(QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(path)));
    bool closed = false;
    auto close = [&] {
        if (!closed) {
            closed = true;
            return workbook_close(book);
        }
        return LXW_NO_ERROR;
    };
    try {
        const QByteArray sheet = sheetName(title).toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.isEmpty() ? nullptr : sheet.constData());
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        for (int c = 0; c < kColumns; ++c) {
            const QByteArray heading = QString::fromUtf16(kSpotColumns[c].title).toUtf8();
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), kSpotColumns[c].width / 7.0, nullptr);
            worksheet_write_string(ws, 0, lxw_col_t(c), heading.constData(), bold);
        }
        worksheet_freeze_panes(ws, 1, 0);
        int row = 0;
        QByteArray cell;
        const int rows = eachRow(connection, list, progress, [&](const QList<QByteArrayView> &cells) {
            if (++row >= kMaxSheetRows)
                throw DatabaseError(QStringLiteral("列表的行数超过了一张工作表能容纳的行数。"));
            for (int c = 0; c < kColumns; ++c) {
                if (cells[c].isEmpty())
                    continue;
                cell = cells[c].toByteArray();
                worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c), cell.constData(), nullptr);
            }
        });
        const lxw_error error = close();
        if (error != LXW_NO_ERROR)
            throw DatabaseError(QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(path)), 0,
                                QString::fromUtf8(lxw_strerror(error)));
        temporary.moveIntoPlace();
        return rows;
    } catch (...) {
        close();
        throw;
    }
}

} // namespace

Format formatFor(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? Format::Xlsx : Format::Csv;
}

QString sheetName(const QString &title)
{
    QString name;
    for (QChar c : title)
        if (!QStringLiteral("[]:*?/\\\\").contains(c) && c.unicode() >= 0x20)
            name.append(c);
    name = name.trimmed().left(31);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("钓场") : name;
}

int write(Connection &connection, const ListRequest &list, const QString &path, const QString &title,
          const Progress &progress)
{
    if (list.isEmpty())
        throw DatabaseError(QStringLiteral("没有可导出的列表。"));
    return formatFor(path) == Format::Xlsx ? writeXlsx(connection, list, path, title, progress)
                                           : writeCsv(connection, list, path, progress);
}

} // namespace SpotExport
