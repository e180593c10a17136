/*
 * Shows a column mapping as a grid, titles above and a combo box for each below, with m_mapping as
 * the state behind the boxes. setMapping rebuilds the grid only when the titles differ, then
 * showMapping selects the fields. A user's choice goes into m_mapping first, the boxes are set
 * from it again, and mappingChanged passes it on; setMapping itself emits nothing.
 */
#include "gui/dialogs/columnmappingeditor.h"

#include "core/text/excerpt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
QString shownTitle(const QString &title, int column)
{
    // A blank title is replaced by the column's number counted from 1, so column 0 reads "（第 1
    // 列）".
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("（第 %1 列）").arg(column + 1);
    return excerpt(trimmed, ColumnMappingEditor::kTitleLength);
}
} // namespace

ColumnMappingEditor::ColumnMappingEditor(QWidget *parent) : QScrollArea(parent), m_area(new QWidget)
{
    setObjectName(QStringLiteral("columnMapping"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(m_area);
    // The layout belongs to m_area; rebuild's static_cast relies on it being a QGridLayout.
    new QGridLayout(m_area);
}

void ColumnMappingEditor::setMapping(const ColumnMapping &mapping)
{
    // Compared before m_mapping is overwritten, or the titles would always match.
    const bool sameColumns = mapping.titles() == m_mapping.titles();
    m_mapping = mapping;
    if (!sameColumns)
        rebuild();
    showMapping();
}

void ColumnMappingEditor::rebuild()
{
    // Deleting a direct child takes its own children with it, hence no recursive search.
    qDeleteAll(m_area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_boxes.clear();
    auto *grid = static_cast<QGridLayout *>(m_area->layout());
    const int shown = std::min(m_mapping.columnCount(), kShownColumns);
    for (int c = 0; c < shown; ++c) {
        auto *title = new QLabel(shownTitle(m_mapping.titles().value(c), c));
        title->setTextFormat(Qt::PlainText);
        title->setToolTip(QString()); // the whole title is in the file; the label shows its start
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("columnBox%1").arg(c));
        box->addItem(importFieldTitle(ImportField::None), int(ImportField::None));
        for (int f = 0; f < kImportFieldCount; ++f)
            box->addItem(importFieldTitle(ImportField(f)), f);
        // activated comes only from the user's choice, not from setCurrentIndex.
        connect(box, &QComboBox::activated, this, [this, c, box] {
            m_mapping.setField(c, ImportField(box->currentData().toInt()));
            showMapping();
            emit mappingChanged(m_mapping);
        });
        grid->addWidget(title, 0, c);
        grid->addWidget(box, 1, c);
        m_boxes.append(box);
    }
    if (m_mapping.columnCount() > shown) {
        grid->addWidget(new QLabel(QStringLiteral("另有 %1 列未列出，按标题对应。").arg(m_mapping.columnCount() - shown)),
                        1, shown);
    }
    // Widgets added to a shown parent stay hidden until shown.
    for (QWidget *child : m_area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    grid->activate();
    // With the vertical scroll bar off, the height must hold both rows and the horizontal bar.
    setFixedHeight(m_area->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
}

void ColumnMappingEditor::showMapping()
{
    for (int c = 0; c < m_boxes.size(); ++c) {
        const QSignalBlocker quiet(m_boxes[c]);
        // Looked up by item data, since None comes first and an item's index is not its field
        // number.
        m_boxes[c]->setCurrentIndex(m_boxes[c]->findData(int(m_mapping.fieldOf(c))));
    }
}
