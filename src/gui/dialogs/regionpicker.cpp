/*
 * Wraps an editable combo box so that a region is tracked by key rather than by text. A start key
 * waits until the first fill, which turns it into a picked entry. Later fills carry the current
 * pick over by key, and typed text is matched only when the pick is asked for.
 */
#include "gui/dialogs/regionpicker.h"

#include <QComboBox>

void RegionPicker::start(const QString &regionId, const QString &name)
{
    m_startId = regionId;
    m_box->setEditText(name);
}

void RegionPicker::pick(const QString &regionId, const QString &name)
{
    if (!m_filled) {
        start(regionId, name);
        return;
    }
    const int entry = regionId.isEmpty() ? -1 : m_choices.indexOfId(regionId);
    m_box->setCurrentIndex(entry);
    if (entry < 0)
        m_box->setEditText(name);
}

int RegionPicker::pickedEntry() const
{
    const int index = m_box->currentIndex();
    // Typing leaves currentIndex where it was, so an index counts as picked only while its text is
    // still shown.
    return index >= 0 && m_box->itemText(index) == m_box->currentText() ? index : -1;
}

void RegionPicker::fill(const QList<RegionRow> &regions)
{
    QString keep;
    if (!m_filled)
        keep = m_startId;
    else if (const int entry = pickedEntry(); entry >= 0)
        keep = m_choices.entries().at(entry).id;
    m_filled = true;

    const QString typed = m_box->currentText();
    m_choices = RegionChoices(regions);
    m_box->clear();
    for (const RegionChoice &choice : m_choices.entries())
        m_box->addItem(choice.label, choice.id);
    const int entry = keep.isEmpty() ? -1 : m_choices.indexOfId(keep);
    // Adding to an empty box selects its first entry, so -1 must be set explicitly.
    m_box->setCurrentIndex(entry);
    if (entry < 0)
        m_box->setEditText(typed);
}

RegionPicker::Picked RegionPicker::picked() const
{
    if (const int entry = pickedEntry(); entry >= 0)
        return {RegionChoices::Match::Status::One, m_choices.entries().at(entry).id};
    const RegionChoices::Match match = m_choices.match(m_box->currentText());
    return {match.status,
            match.status == RegionChoices::Match::Status::One ? m_choices.entries().at(match.entry).id : QString()};
}
