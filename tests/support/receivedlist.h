/*
 * Records what a ListLoader signals, so that a test can compare it after the load. The constructor
 * makes the connections, so the object must exist before loading starts; waitForEnd then runs the
 * event loop until an end is recorded.
 */
#pragma once

#include "core/database/listloader.h"
#include "core/database/rowset.h"

#include <QObject>
#include <QTest>

// What a loader sent for one list.
struct ReceivedList {
    QStringList columns;
    RowSet rows;
    QList<int> blockRows;
    // Stays -1 until the loader finishes, since 0 is the count of an empty list.
    int finished = -1;
    QString failure;
    int stopped = 0;

    explicit ReceivedList(ListLoader &loader)
    {
        QObject::connect(&loader, &ListLoader::started, &context, [this](quint64, const QStringList &names) {
            columns = names;
            rows = RowSet(names);
        });
        QObject::connect(&loader, &ListLoader::rowsRead, &context,
                         [this](quint64, std::shared_ptr<const RowBlock> block, int rowsSoFar) {
                             blockRows.append(block->rowCount());
                             rows.append(block);
                             // A mismatch fails the test but returns from this lambda only.
                             QCOMPARE(rows.rowCount(), rowsSoFar);
                         });
        QObject::connect(&loader, &ListLoader::finished, &context, [this](quint64, int count) { finished = count; });
        QObject::connect(&loader, &ListLoader::failed, &context,
                         [this](quint64, const DatabaseError &error) { failure = error.message(); });
        QObject::connect(&loader, &ListLoader::cancelled, &context, [this](quint64) { ++stopped; });
    }
    bool ended() const { return finished >= 0 || !failure.isEmpty() || stopped > 0; }
    bool waitForEnd(int ms = 30000) { return QTest::qWaitFor([this] { return ended(); }, ms); }

    // Declared last and so destroyed first: the connections go before the fields their lambdas
    // write to.
    QObject context;
};
