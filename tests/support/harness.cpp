/*
 * Brings up the main window on a directory database and lets tests find, select and read what it
 * shows. The constructor opens the database, hands its connection to the window, shows the window
 * and waits in settle(), because the lists fill from the event loop. A test calls settle() again
 * after an action that reloads them. The lookups go by displayed text through Qt's item models,
 * not by database keys.
 */
#include "support/harness.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <QTest>
#include <QToolButton>

#include "gui/progressstrip.h"

MainWindowHarness::MainWindowHarness(const QString &key, bool asRemembered)
    : database(std::make_unique<DirectoryDatabase>(key)), window(std::make_unique<MainWindow>())
{
    // Before the window shows, since the first load follows at once and reads through this
    // connection.
    window->setConnection(&database->connection());
    if (asRemembered)
        window->showAsRemembered();
    else
        window->show();
    // The first load runs from the event loop right after the window shows.
    QTest::qWait(0);
    // A constructor has no result to return, so a timeout is only warned about and the test goes
    // on.
    if (!settle())
        qWarning("the first lists were not read in time");
}

bool MainWindowHarness::settle() const
{
    const bool done = QTest::qWaitFor(
        [this] {
            return !spots()->shownSpots()->isLoading() && !regionCommands()->list().isLoading()
                && !window->progressStrip()->isBusy();
        },
        30000);
    // What the lists' ends queued (a reload after a write, say) runs too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Asked again because the events just processed may have begun another load: the result is
    // then false although the wait itself succeeded.
    return done && !spots()->shownSpots()->isLoading() && !regionCommands()->list().isLoading();
}

int MainWindowHarness::currentRow() const
{
    return grid()->currentRow();
}

QString MainWindowHarness::current(const QString &column) const
{
    return grid()->spotModel()->text(grid()->currentRow(), column);
}

MainWindowHarness::~MainWindowHarness()
{
    // The window was given a pointer to the database's connection, so it has to go first.
    window.reset();
    database.reset();
}

QToolButton *MainWindowHarness::button(const char *name) const
{
    return window->toolbar()->findChild<QToolButton *>(QLatin1String(name));
}

namespace {
QModelIndex findText(const QAbstractItemModel *model, const QString &text, Qt::MatchFlags flags)
{
    // Searches the first column from its first row and stops at one hit, so of several equal texts
    // the first one met is taken.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, flags);
    if (found.isEmpty()) {
        qWarning("\"%s\" is not shown", qPrintable(text));
        return {};
    }
    return found.first();
}
} // namespace

bool selectSpot(const MainWindowHarness &w, const QString &reservoir)
{
    const QModelIndex index = findText(w.grid()->model(), reservoir, Qt::MatchExactly);
    // That row alone, whatever keys the last simulated press left held.
    w.grid()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return index.isValid();
}

bool focusRegion(const MainWindowHarness &w, const QString &name)
{
    // The recursive flag goes down into child nodes; without it only the top-level regions would
    // be compared.
    const QModelIndex index = findText(w.tree()->model(), name, Qt::MatchExactly | Qt::MatchRecursive);
    w.tree()->setCurrentIndex(index);
    return index.isValid();
}

QStringList childTexts(const QAbstractItemModel *model, const QModelIndex &parent)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(parent); ++r)
        texts.append(model->index(r, 0, parent).data().toString());
    return texts;
}

QStringList gridRows(const MainWindowHarness &w, const QList<int> &columns)
{
    const QAbstractItemModel *model = w.grid()->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells.append(model->index(r, c).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

bool saysNoEnglish(QString message, const QString &file)
{
    if (!file.isEmpty())
        message.remove(file);
    // Only the letters a to z and A to Z count: "第3行" passes, "第3行 error" does not.
    return std::none_of(message.begin(), message.end(),
                        [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}
