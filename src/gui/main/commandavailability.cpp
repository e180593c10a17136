/*
 * Keeps a list of actions, each with a need and an optional extra condition, beside flags that say
 * what holds now. The setters and the follow methods change the flags and then run reconsider(),
 * which works out each action afresh from allows() and its condition, so the order of earlier
 * changes does not matter.
 */
#include "gui/main/commandavailability.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QItemSelectionModel>

void CommandAvailability::add(QAction *action, Need need, std::function<bool()> also)
{
    m_actions.append({action, need, std::move(also)});
    // The entry leaves the list with its action, so that reconsider() never reaches a deleted one.
    // The pointer is only compared here, since the action is already being destroyed.
    connect(action, &QObject::destroyed, this, [this, action] {
        m_actions.removeIf([action](const Entry &entry) { return entry.action == action; });
    });
    enable(m_actions.constLast());
}

void CommandAvailability::enable(const Entry &entry) const
{
    entry.action->setEnabled(allows(entry.need) && (!entry.also || entry.also()));
}

bool CommandAvailability::allows(Need need) const
{
    if (!m_fileHeld)
        return false;
    switch (need) {
    case Need::File:
        return true;
    case Need::Page:
        return m_pageShown;
    case Need::Spot:
        return m_pageShown && m_spot;
    case Need::Rows:
        return m_pageShown && m_rows;
    case Need::Region:
        return m_pageShown && m_region;
    }
    return false;
}

void CommandAvailability::setFileHeld(bool held)
{
    m_fileHeld = held;
    reconsider();
}

void CommandAvailability::setPageShown(bool shown)
{
    m_pageShown = shown;
    reconsider();
}

void CommandAvailability::followGrid(QItemSelectionModel *selection)
{
    const auto read = [this, selection] {
        m_spot = selection->currentIndex().isValid();
        // A selection is ranges: asking whether there is one costs nothing
        // however many rows it spans.
        m_rows = m_spot || selection->hasSelection();
        reconsider();
    };
    connect(selection, &QItemSelectionModel::currentChanged, this, read);
    connect(selection, &QItemSelectionModel::selectionChanged, this, read);
    // Connected after the selection model's own handler of the same signal, so `read` finds the
    // current index already cleared.
    connect(selection->model(), &QAbstractItemModel::modelReset, this, read);
    read();
}

void CommandAvailability::followTree(QItemSelectionModel *selection)
{
    const auto read = [this, selection] {
        m_region = selection->currentIndex().isValid();
        reconsider();
    };
    connect(selection, &QItemSelectionModel::currentChanged, this, read);
    connect(selection->model(), &QAbstractItemModel::modelReset, this, read);
    read();
}

void CommandAvailability::reconsider()
{
    for (const Entry &entry : m_actions)
        enable(entry);
}
