#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What an import did with the rows of a file: how many it added, updated
// and skipped, and why it skipped them, for the report the user sees and can
// save as CSV. Rows are grouped by what happened to them and why; a group
// keeps the numbers of its first kRowNumbersKept rows, and at most
// kGroupsKept groups are told apart (the rest go into one "其他原因"), so a
// report of a million rows stays small.
class ImportReport {
public:
    enum class Outcome { Added, Updated, Skipped };
    static constexpr int kRowNumbersKept = 1000;
    static constexpr int kGroupsKept = 200;

    struct Group {
        Outcome outcome;
        QString reason; // empty for rows added or updated with nothing to note
        qint64 rows = 0;
        QList<qint64> rowNumbers; // the first rows of the group, in file order
    };

    void add(Outcome outcome, qint64 rowNumber, const QString &reason = {});
    void addCreatedRegions(qint64 count) { m_regionsCreated += count; }
    // A row went into the region with key `regionId`.
    void noteRegion(const QString &regionId)
    {
        if (m_regionCount == 0 || (m_regionCount == 1 && regionId != m_regionId))
            ++m_regionCount;
        if (m_regionCount == 1)
            m_regionId = regionId;
    }

    qint64 added() const { return m_rows[int(Outcome::Added)]; }
    qint64 updated() const { return m_rows[int(Outcome::Updated)]; }
    qint64 skipped() const { return m_rows[int(Outcome::Skipped)]; }
    qint64 regionsCreated() const { return m_regionsCreated; }
    // The region every row added or updated went into; empty when they went
    // into several, or none was written.
    QString onlyRegion() const { return m_regionCount == 1 ? m_regionId : QString(); }
    // Added first, then updated, then each reason for skipping in the order
    // it first came up.
    QList<Group> groups() const;

    // "新增 3 处，更新 1 处，跳过 2 处", and the regions created when there
    // were any; `counts` words the three numbers otherwise. Its texts are of
    // the context ImportReport, which the command line speaks in English too.
    QString summary(const char *counts = QT_TRANSLATE_NOOP("ImportReport", "新增 %1 处，更新 %2 处，跳过 %3 处")) const;
    // The groups as a table: a row of titles (结果, 原因, 行数, 行号), then
    // each group's outcome, reason, rows and first row numbers ("3, 7, 12",
    // with " …" when there were more).
    QList<QStringList> table() const;
    // The table as CSV (see CsvText).
    QByteArray toCsv() const;

    // "新增", "更新" or "跳过" (in English where the command line speaks it).
    static QString outcomeName(Outcome outcome);

private:
    qint64 m_rows[3] = {}; // by Outcome
    qint64 m_regionsCreated = 0;
    QList<Group> m_groups;
    qsizetype m_last = 0;
    // How many regions rows went into, up to two, and the first of them.
    int m_regionCount = 0;
    QString m_regionId;
};
