#pragma once

#include "core/import/sheetreader.h"
#include "core/import/sheetrow.h"
#include "support/fixture.h"

#include <QFile>
#include <QTest>

#include <iconv.h>

// Files for the import's tests.

// Every row of a workbook or CSV file as the import reads it (an export's
// file read back).
inline QList<QStringList> readBack(const QString &path)
{
    QList<QStringList> rows;
    readSheet(path, {}, [&](const SheetRow &row) {
        rows.append(row.cells);
        return true;
    });
    return rows;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// UTF-8 text as a Chinese spreadsheet program saves CSV.
inline QByteArray toGb18030(const QByteArray &utf8)
{
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    // Twice the input is enough: a two-byte UTF-8 character takes at most four bytes in GB18030.
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(utf8.constData());
    char *to = out.data();
    size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    // iconv() lowers outLeft by what it wrote: one three-byte Chinese character gets a 22-byte
    // buffer, fills 2, leaves 20, and `out` is cut to 2.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

inline ConnectionSettings settingsOf(const Fixture &fixture)
{
    return directoryConnectionSettings(fixture.databasePath(), kTestKey);
}
