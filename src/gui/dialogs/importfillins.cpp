/*
 * Builds the row of inputs with which the import preview fills gaps: three shared field values in
 * one part, a fallback region in the other. A change by the user goes out through the single
 * signal changed(), and the owner then reads fillIns() and defaultRegionId() back. In the other
 * direction the owner passes in regions with setRegionPaths() and row counts with showFor(), which
 * decides which parts are visible. Both parts start hidden, so nothing appears until showFor() has
 * run.
 */
#include "gui/dialogs/importfillins.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// Display text only: the boxes keep an empty string as this entry's data, and the address field
// shows it as a placeholder, so it is not read back as a value.
const QString kNone = QStringLiteral("（不填）");

QComboBox *choices(const QString &name, const QStringList &values)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItem(kNone, QString());
    for (const QString &value : values)
        box->addItem(value, value);
    return box;
}

QLabel *labelFor(QWidget *input, const QString &text)
{
    auto *label = new QLabel(text);
    label->setBuddy(input);
    return label;
}
} // namespace

ImportFillIns::ImportFillIns(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importFillIns"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins({});

    m_fields = new QWidget;
    auto *fields = new QHBoxLayout(m_fields);
    fields->setContentsMargins({});
    scaleBox = choices(QStringLiteral("fillInScaleBox"), {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
    fishSituationBox = choices(QStringLiteral("fillInFishSituationBox"),
                               {QStringLiteral("优"), QStringLiteral("一般"), QStringLiteral("差")});
    addressEdit = new QLineEdit;
    addressEdit->setObjectName(QStringLiteral("fillInAddressEdit"));
    addressEdit->setPlaceholderText(kNone);
    fields->addWidget(new QLabel(QStringLiteral("文件中空白的内容统一填为：")));
    fields->addWidget(labelFor(scaleBox, QStringLiteral("钓场规模")));
    fields->addWidget(scaleBox);
    fields->addWidget(labelFor(fishSituationBox, QStringLiteral("鱼情")));
    fields->addWidget(fishSituationBox);
    fields->addWidget(labelFor(addressEdit, QStringLiteral("具体地址")));
    fields->addWidget(addressEdit, 1);
    row->addWidget(m_fields, 1);

    m_region = new QWidget;
    auto *region = new QHBoxLayout(m_region);
    region->setContentsMargins({});
    regionBox = new QComboBox;
    regionBox->setObjectName(QStringLiteral("defaultRegionBox"));
    regionBox->addItem(QStringLiteral("（不导入这些行）"), QString());
    regionBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    regionBox->setMinimumContentsLength(16);
    region->addWidget(labelFor(regionBox, QStringLiteral("没有所属区域的行导入到：")));
    region->addWidget(regionBox);
    row->addWidget(m_region);

    connect(scaleBox, &QComboBox::activated, this, &ImportFillIns::changed);
    connect(fishSituationBox, &QComboBox::activated, this, &ImportFillIns::changed);
    // editingFinished also fires when the field merely loses focus. The modified flag, set by
    // typing, keeps a pass through the field from having the whole file checked again. It is
    // cleared before the signal, so a focus change while changed() is handled does not report the
    // same edit twice.
    connect(addressEdit, &QLineEdit::editingFinished, this, [this] {
        if (addressEdit->isModified()) {
            addressEdit->setModified(false);
            emit changed();
        }
    });
    connect(regionBox, &QComboBox::activated, this, &ImportFillIns::changed);
    m_fields->hide();
    m_region->hide();
}

SpotFields ImportFillIns::fillIns() const
{
    SpotFields fields;
    fields.scale = scaleBox->currentData().toString();
    fields.fishSituation = fishSituationBox->currentData().toString();
    // An address of nothing but spaces counts as not given.
    fields.address = addressEdit->text().trimmed();
    return fields;
}

QString ImportFillIns::defaultRegionId() const
{
    return regionBox->currentData().toString();
}

// An empty list leaves the regions already on offer, and the choice among them, untouched.
void ImportFillIns::setRegionPaths(const QList<std::pair<QString, QString>> &regionPaths)
{
    if (regionPaths.isEmpty())
        return;
    const QString chosen = defaultRegionId();
    const QSignalBlocker quiet(regionBox);
    // Entry 0, which leaves the rows out, stays; the regions after it are replaced.
    while (regionBox->count() > 1)
        regionBox->removeItem(1);
    for (const auto &[id, path] : regionPaths)
        regionBox->addItem(path, id);
    // The choice is found again by its key, since its position may have moved. If the region is
    // gone, findData() gives -1 and max(0, -1) selects entry 0.
    regionBox->setCurrentIndex(std::max(0, regionBox->findData(chosen)));
}

void ImportFillIns::showFor(const ImportCounts &counts)
{
    const SpotFields given = fillIns();
    // A part that holds a value stays visible even when the counts no longer call for it, as the
    // user could not change or clear the value otherwise.
    m_fields->setVisible(counts.lackingFields > 0 || !given.scale.isEmpty() || !given.fishSituation.isEmpty()
                         || !given.address.isEmpty());
    m_region->setVisible(counts.lackingRegion > 0 || !defaultRegionId().isEmpty());
    // isVisibleTo() tells whether a part would show if this widget did. isVisible() would be false
    // while this widget is hidden, and it could then not come back.
    setVisible(m_fields->isVisibleTo(this) || m_region->isVisibleTo(this));
}
