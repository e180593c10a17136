#include "gui/main/gridfindbar.h"

#include "core/database/query.h"
#include "gui/commandguard.h"
#include "gui/showntext.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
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
    m_previous = new QToolButton(this);
    m_previous->setText(QStringLiteral("上一个"));
    m_next = new QToolButton(this);
    m_next->setText(QStringLiteral("下一个"));
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("关闭"));
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_message, 1);
    row->addWidget(m_close);
    connect(m_next, &QToolButton::clicked, this, [this] { find(true); });
    connect(m_previous, &QToolButton::clicked, this, [this] { find(false); });
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_edit, &QLineEdit::textChanged, m_message, &QLabel::clear);
    new QShortcut(QKeySequence::Find, grid, this, &GridFindBar::openBar, Qt::WidgetShortcut);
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

bool GridFindBar::rowMatches(int row, const QString &text) const
{
    const SpotListModel *model = m_grid->spotModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->index(row, c).data(SpotListModel::FullTextRole).toString().contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

bool GridFindBar::find(bool forward)
{
    bool found = false;
    CommandGuard::run([&] { found = findRow(forward); });
    return found;
}

bool GridFindBar::findRow(bool forward)
{
    const QString text = m_edit->text();
    Query *query = m_grid->query();
    if (text.isEmpty() || !query)
        return false;
    SpotListModel *model = m_grid->spotModel();
    const int start = query->currentRow();
    auto found = [&](int row) {
        if (!rowMatches(row, text))
            return false;
        query->setCurrentRow(row);
        m_message->clear();
        return true;
    };
    // Every row is visited once, the current one last.
    if (forward) {
        for (int row = start + 1;; ++row) {
            if (row >= model->rowCount() && model->canFetchMore({}))
                model->fetchMore({});
            if (row >= model->rowCount())
                break;
            if (found(row))
                return true;
        }
        for (int row = 0; row <= start && row < model->rowCount(); ++row)
            if (found(row))
                return true;
    } else {
        for (int row = start - 1; row >= 0; --row)
            if (found(row))
                return true;
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int row = model->rowCount() - 1; row >= std::max(start, 0); --row)
            if (found(row))
                return true;
    }
    m_message->setText(QStringLiteral("未找到“%1”").arg(ShownText::bounded(text)));
    return false;
}
