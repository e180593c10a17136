/*
 * Picks the reader for an import file and runs it row by row. The choice rests on the first bytes,
 * with the file suffix as a second hint, and whatever matches nothing is read as CSV. Files that
 * cannot be used are turned away with a DatabaseError of kind Import before any row is read.
 */
#include "core/import/sheetreader.h"

#include "core/database/databaseerror.h"
#include "core/import/csvreader.h"
#include "core/import/xlsxreader.h"
#include "core/transfer/gpxreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// The second signature starts an archive without entries, which so reaches XlsxReader rather than
// CsvReader.
bool isZip(QByteArrayView head)
{
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

// The container of .xls workbooks and of password-protected .xlsx ones.
bool isCompoundFile(QByteArrayView head)
{
    return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

} // namespace

SheetReader::~SheetReader() = default;

std::unique_ptr<SheetReader> SheetReader::open(const QString &path, const SheetReadOptions &options)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    if (!info.exists())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0, QStringLiteral("文件不存在。"));
    if (info.isDir())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0, QStringLiteral("这是一个文件夹，不是文件。"));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件无法打开（没有读取权限，或正被其他程序占用）。"));

    // Peeking leaves the read position at the start, so the chosen reader still sees these bytes.
    const QByteArray head = file->peek(4096);
    std::unique_ptr<SheetReader> reader;
    // The order matters: a .gpx suffix wins over the content tests below, while a workbook named
    // .csv is still opened as a workbook.
    if (GpxReader::looksLikeGpx(head) || info.suffix().compare(QLatin1String("gpx"), Qt::CaseInsensitive) == 0) {
        reader = std::make_unique<GpxReader>(file.get(), fileName, options);
    } else if (isZip(head)) {
        reader = std::make_unique<XlsxReader>(file.get(), fileName, options);
    } else if (isCompoundFile(head)) {
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("这是旧版 Excel 文件（.xls）或设了密码的工作簿，无法直接导入。"
                                           "请在表格程序中另存为 .xlsx 工作簿或 CSV（UTF-8）后再导入。"));
    } else if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件不是有效的 Excel 工作簿（内容不是 ZIP 格式，可能已损坏）。"));
    } else {
        reader = std::make_unique<CsvReader>(file.get(), fileName, options);
    }
    // The reader already holds the raw pointer; moving the owner leaves the QFile where it is and
    // ties its lifetime to the reader.
    reader->m_file = std::move(file);
    return reader;
}

qint64 readSheet(const QString &path, const SheetReadOptions &options,
                 const std::function<bool(const SheetRow &)> &onRow, const std::function<void(double)> &onProgress)
{
    constexpr qint64 kProgressEveryMs = 100;
    const std::unique_ptr<SheetReader> reader = SheetReader::open(path, options);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    // One row object is reused, so onRow must copy what it wants to keep.
    SheetRow row;
    qint64 rows = 0;
    while (reader->next(row)) {
        // Counted before onRow is asked, so the row that stops the reading is in the result.
        ++rows;
        if (!onRow(row))
            break;
        if (onProgress && sinceProgress.elapsed() >= kProgressEveryMs) {
            onProgress(reader->progress());
            sinceProgress.restart();
        }
    }
    // Reports the final position even when the file took under 100 ms or was stopped early.
    if (onProgress)
        onProgress(reader->progress());
    return rows;
}
