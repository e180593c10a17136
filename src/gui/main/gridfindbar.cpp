/*
 * Looks for a typed text in the rows of the spot grid and makes the row found the current one. The
 * two buttons and the Enter key all lead to find(), which gathers the rows, the columns and the
 * starting row, hands them to a Job and gets back a row number, or -1. Two counters guard the way
 * back: one tells a result that a newer search has started, the other that the model was reset
 * while the job ran.
 */
#include "gui/main/gridfindbar.h"

#include "core/database/databaseerror.h"
#include "core/database/rowset.h"
#include "core/jobs/job.h"
#include "gui/commandguard.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

GridFindBar::GridFindBar(SpotGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("findBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(QStringLiteral("查找："), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("findEdit"));
    m_edit->setClearButtonEnabled(true);
    label->setBuddy(m_edit);
    // A button of the bar, put in the row where it is made.
    const auto addButton = [&](const QString &text, const auto &step) {
        auto *button = new QToolButton(this);
        button->setText(text);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, step);
    };
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    addButton(QStringLiteral("上一个"), [this] { find(false); });
    addButton(QStringLiteral("下一个"), [this] { find(true); });
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_message, 1);
    addButton(QStringLiteral("关闭"), [this] { hide(); });
    // "Not found" belongs to the text that was searched for, so the first change to that text
    // takes it away.
    connect(m_edit, &QLineEdit::textChanged, m_message, &QLabel::clear);
    // A search over a list that has changed since would find the wrong row.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { ++m_listVersion; });
    hide();
}

QString GridFindBar::message() const
{
    return m_message->text();
}

void GridFindBar::openBar()
{
    show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void GridFindBar::keyPressEvent(QKeyEvent *event)
{
    // Shift is read from the event, so one branch serves both directions. Esc gives the focus back
    // to the grid, and keys not handled here go on to the base class.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        find(!(event->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Escape:
        hide();
        m_grid->setFocus();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void GridFindBar::find(bool forward)
{
    CommandGuard::run([&] {
        const QString text = m_edit->text();
        if (text.isEmpty())
            return;
        const SpotListModel *model = m_grid->spotModel();
        QList<int> fields;
        // A column for which resultColumn() gives a negative number has no field to search and is
        // left out, so fields can be shorter than the list of columns.
        for (int column = 0; column < model->columnCount(); ++column)
            if (const int field = model->resultColumn(column); field >= 0)
                fields.append(field);
        const RowSet rows = model->rows();
        const int start = m_grid->currentRow();
        // Taken before the job starts: the result is compared with both numbers, and a later
        // find() raises m_lastSearch past this one.
        const quint64 search = ++m_lastSearch;
        const quint64 version = m_listVersion;
        m_message->clear();
        // The rows searched are a copy in memory: it may run beside anything.
        auto *job = new Job(QStringLiteral("正在查找……"), Job::FileUse::InMemory, this);
        connect(job, &Job::failed, this, [this](const QString &message) { MessageBox::critical(this, message); });
        job->run(
            [rows, fields, text, start, forward](const Job::Control &control) {
                auto matches = [&](int row) {
                    for (int field : fields)
                        if (rows.text(row, field).contains(text, Qt::CaseInsensitive))
                            return true;
                    return false;
                };
                // Every row is visited once, the current one last.
                const int n = rows.rowCount();
                // With no current row the search starts just outside the list: from -1 the first
                // step forward gives row 0, from n the first step back gives row n - 1.
                const int from = start >= 0 ? start : (forward ? -1 : n);
                for (int step = 1; step <= n; ++step) {
                    if (step % 4096 == 0 && control.isCancelled())
                        throw StoppedOnRequest();
                    // In C++ the remainder of a negative number is not positive, hence the second
                    // + n. With 5 rows and row 0 current, the first step back is -1 % 5 = -1, then
                    // (-1 + 5) % 5 = 4, the last row. Forward from row 3 the order is 4, 0, 1, 2,
                    // 3.
                    const int row = forward ? (from + step) % n : ((from - step) % n + n) % n;
                    if (matches(row))
                        return row;
                }
                return -1;
            },
            [this, search, version, text](const int &row) {
                if (search != m_lastSearch)
                    return; // a newer search has started
                // A row of a list that has changed since is not the one found.
                if (row >= 0 && version == m_listVersion)
                    m_grid->makeRowCurrent(row);
                else
                    m_message->setText(QStringLiteral("未找到“%1”").arg(ShownText::bounded(text)));
            });
    });
}
