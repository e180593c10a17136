/*
 * Turns mouse, key and font events on a table view into signals and a current row. The grid never
 * reorders rows itself: a title click emits sortRequested with the order wanted, and the marker
 * moves when setSortMarker() is called. A right-button press and the menu keys both end in
 * menuRequested. Callers read the rows through currentText() and chosenRows(), which combine the
 * selection model with the SpotListModel made in the constructor.
 */
#include "gui/main/spotgrid.h"

#include "core/directory/spotcolumns.h"
#include "gui/main/spotlistmodel.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {
// Qt's header draws an ascending order as a marker pointing down; the grid's
// marker points up for ascending and down for descending.
class SortMarkerStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The cast gives null for an option that is not a header's. That case, other elements and
        // a header without an order go to the base style unchanged.
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element != PE_IndicatorHeaderArrow || !header || header->sortIndicator == QStyleOptionHeader::None)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The option passed in is const, so the direction is turned on a copy: SortUp is drawn as
        // SortDown and the reverse.
        QStyleOptionHeader flipped(*header);
        flipped.sortIndicator = header->sortIndicator == QStyleOptionHeader::SortUp ? QStyleOptionHeader::SortDown
                                                                                    : QStyleOptionHeader::SortUp;
        QProxyStyle::drawPrimitive(element, &flipped, painter, widget);
    }
};
} // namespace

SpotGrid::SpotGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("spotGrid"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    // Tab moves the focus on to the next widget instead of walking through the cells.
    setTabKeyNavigation(false);
    // No indicator column; every row the same height so that only the visible
    // rows are ever measured.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(true);
    auto *markerStyle = new SortMarkerStyle;
    // setStyle() does not take ownership of a style, so the header is made its parent and deletes
    // it when it goes.
    markerStyle->setParent(horizontalHeader());
    horizontalHeader()->setStyle(markerStyle);
    // Section -1 marks no column, in step with the initial m_sortColumn.
    horizontalHeader()->setSortIndicator(-1, m_sortMarker);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SpotGrid::onTitleClicked);

    m_model = new SpotListModel(this);
    // The model has to be set before the widths: until then the header has no sections to resize.
    setModel(m_model);
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, kSpotColumns[c].width);
}

void SpotGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Rows are as high as one line of the grid's font.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

int SpotGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QString SpotGrid::currentText(const QString &column) const
{
    return m_model->text(currentRow(), column);
}

void SpotGrid::makeRowCurrent(int row)
{
    const int rows = m_model->rowCount();
    // Row 12 asked for in a list of 10 rows makes row 9 current. A negative row or an empty list
    // clears the selection and the current index together.
    if (row < 0 || rows == 0) {
        selectionModel()->clear();
        return;
    }
    // The current column is kept, so the cell position does not jump sideways when the row
    // changes.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex index = m_model->index(std::min(row, rows - 1), column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

ChosenRows SpotGrid::chosenRows() const
{
    ChosenRows chosen{m_model->rows(), {}};
    // Ranges as the selection holds them: a million rows selected are one.
    QList<ChosenRows::Range> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.append({range.top(), range.bottom()});
    // With nothing selected the current row stands in as a range of one: row 4 gives {4, 4}, as
    // both ends are inclusive. With no current row either, no range is added.
    if (ranges.isEmpty() && currentRow() >= 0)
        ranges.append({currentRow(), currentRow()});
    chosen.ranges = ChosenRows::normalized(ranges, chosen.rows.rowCount());
    return chosen;
}

void SpotGrid::setSortMarker(int column, Qt::SortOrder order)
{
    // The fields are set before the signal, so that a slot calling sortColumn() or sortOrder()
    // reads the new state.
    m_sortColumn = column;
    m_sortMarker = order;
    horizontalHeader()->setSortIndicator(column, order);
    emit sortMarkerChanged();
}

int SpotGrid::columnOf(const QString &field) const
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (SpotListModel::field(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// With the marker on column 2 ascending, a click on title 2 asks for descending, while a click on
// title 5 asks for ascending.
void SpotGrid::onTitleClicked(int section)
{
    // The header has already moved or flipped its own marker; it shows the
    // list's order again until the list in the new order is on show.
    const Qt::SortOrder wanted = section == m_sortColumn && m_sortMarker == Qt::AscendingOrder
                                     ? Qt::DescendingOrder
                                     : Qt::AscendingOrder;
    horizontalHeader()->setSortIndicator(m_sortColumn, m_sortMarker);
    emit sortRequested(section, wanted);
}

QPoint SpotGrid::menuPosition() const
{
    const int row = currentRow();
    QPoint at(0, 0);
    if (row >= 0) {
        // Columns can be moved and scrolled, so the one at the left edge is looked up. -1 means
        // that no column lies there, and column 0 is used.
        const int first = horizontalHeader()->logicalIndexAt(0);
        const QRect cell = visualRect(m_model->index(row, first < 0 ? 0 : first));
        if (viewport()->rect().intersects(cell))
            at = QPoint(cell.left() + 8, cell.bottom());
    }
    return viewport()->mapToGlobal(at);
}

void SpotGrid::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu
                         || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        emit menuRequested(menuPosition());
        return;
    }
    QTableView::keyPressEvent(event);
}

void SpotGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse press has already asked for the menu.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuRequested(menuPosition());
    // Accepted whatever the reason, so that the event does not travel on to the parent widget.
    event->accept();
}

void SpotGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click in the empty space below the rows has no valid index and opens nothing.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit openRequested();
}

void SpotGrid::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first: it makes the row under the pointer current, so the menu's
    // commands act on the row that was pressed.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit menuRequested(QCursor::pos());
}
