/*
 * Fills a menu with a checkable action for each column and order, and turns a choice into
 * sortRequested(). The check does not stay where a click puts it: followMarker() sets it from the
 * grid at construction, on a choice and when the marker changes. Lookup goes by position, so the
 * constructor must add the actions in the order entryIndex() counts them.
 */
#include "gui/main/sortmenu.h"

#include "core/directory/spotcolumns.h"
#include "gui/main/spotgrid.h"

#include <QActionGroup>

namespace {
// Each column's entries are one after the other: ascending, then descending.
int entryIndex(int column, Qt::SortOrder order)
{
    // Column 3 descending gives 3 * 2 + 1 = 7, the eighth action added.
    return column * 2 + (order == Qt::DescendingOrder ? 1 : 0);
}
} // namespace

SortMenu::SortMenu(SpotGrid *grid, QWidget *parent) : QMenu(QStringLiteral("排序"), parent), m_grid(grid)
{
    setObjectName(QStringLiteral("sortMenu"));
    m_group = new QActionGroup(this);
    // The optional policy lets the checked entry be unchecked, which followMarker() needs when
    // there is no marker.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int column = 0; column < int(std::size(kSpotColumns)); ++column) {
        const QString title = QString::fromUtf16(kSpotColumns[column].title);
        for (const auto order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const bool up = order == Qt::AscendingOrder;
            QAction *action =
                addAction(QStringLiteral("按%1%2").arg(title, up ? QStringLiteral("升序") : QStringLiteral("降序")));
            action->setObjectName(QStringLiteral("sort%1%2").arg(column).arg(up ? "Up" : "Down"));
            action->setCheckable(true);
            m_group->addAction(action);
            connect(action, &QAction::triggered, this, [this, column, order] {
                // The check shows the order of the list on show until the new one is.
                followMarker();
                emit sortRequested(column, order);
            });
        }
    }
    connect(grid, &SpotGrid::sortMarkerChanged, this, &SortMenu::followMarker);
    followMarker();
}

QAction *SortMenu::entry(int column, Qt::SortOrder order) const
{
    // value() gives null for an index out of range, which followMarker() treats as no marker.
    return m_group->actions().value(entryIndex(column, order));
}

QList<QAction *> SortMenu::entries() const
{
    return m_group->actions();
}

void SortMenu::followMarker()
{
    QAction *marked = m_grid->sortColumn() >= 0 ? entry(m_grid->sortColumn(), m_grid->sortOrder()) : nullptr;
    if (marked)
        marked->setChecked(true);
    else if (QAction *checked = m_group->checkedAction())
        checked->setChecked(false);
}
