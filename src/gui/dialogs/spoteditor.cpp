/*
 * Builds the form for a spot and carries its values to the store and back. The text fields are
 * reached through one table of member and input pairs, which loading, reading, focusing and
 * merging share; the region and the position are handled apart. A save looks the region up again
 * and then inserts or updates. An update is made against the spot as loaded, and where the stored
 * row has changed meanwhile, the changed fields are merged into the inputs.
 */
#include "gui/dialogs/spoteditor.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/directory/changedmeanwhile.h"
#include "core/geo/positionentry.h"
#include "gui/map/positionpicker.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QCheckBox>
#include <QDebug>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <utility>

SpotEditor::SpotEditor(Mode mode, DirectorySession &session, QWidget *parent)
    : DirectoryEditor(mode, session, parent, QStringLiteral("spotEditor"),
                      mode == Mode::Add ? QStringLiteral("添加新钓场") : QStringLiteral("修改钓场"), QSize(646, 381),
                      331)
{
    // Comes first, since the connection below needs the region box to exist.
    buildInputs();
    connect(regionBox, &QComboBox::currentTextChanged, this, [this] { showManagingBodyPrefix(); });

    keepAddingCheck = new QCheckBox(QStringLiteral("继续添加"), this);
    keepAddingCheck->setObjectName(QStringLiteral("keepAddingCheck"));
    keepAddingCheck->setVisible(adding());
    saveButton = addButtons(adding() ? QStringLiteral("添加") : QStringLiteral("修改"), QStringLiteral("saveButton"),
                            QMargins(16, 0, 16, 8), keepAddingCheck);
}

void SpotEditor::buildInputs()
{
    regionBox = makeRegionBox(QStringLiteral("regionBox"));
    nameEdit = lineEdit(QStringLiteral("nameEdit"));
    scaleBox = comboBox(QStringLiteral("scaleBox"), {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")},
                        QStringLiteral("小"));
    contactEdit = lineEdit(QStringLiteral("contactEdit"));
    phoneEdit = lineEdit(QStringLiteral("phoneEdit"));
    fishSituationBox = comboBox(QStringLiteral("fishSituationBox"),
                                {QStringLiteral("优"), QStringLiteral("一般"), QStringLiteral("差")}, QStringLiteral("优"));
    addressEdit = lineEdit(QStringLiteral("addressEdit"));
    managingBodyPrefix = new QLabel(fieldsGroup);
    managingBodyPrefix->setObjectName(QStringLiteral("managingBodyPrefix"));
    managingBodyPrefix->setTextFormat(Qt::PlainText);
    managingBodyPrefix->setToolTip(QStringLiteral("添加时，所属区域的上级区域名称会加在管理单位的前面"));
    managingBodyPrefix->hide();
    managingBodyEdit = lineEdit(QStringLiteral("managingBodyEdit"));
    remarksEdit = lineEdit(QStringLiteral("remarksEdit"));

    // Three short fields a row, then three full-width rows; `kept`, the
    // member that holds the label, where there is one.
    const struct {
        QString name;
        QString text;
        QWidget *input;
        QLabel **kept = nullptr;
    } fields[] = {
        {QStringLiteral("regionLabel"), QStringLiteral("所属区域："), regionBox},
        {QStringLiteral("nameLabel"), QStringLiteral("水域名称："), nameEdit, &nameLabel},
        {QStringLiteral("scaleLabel"), QStringLiteral("钓场规模："), scaleBox},
        {QStringLiteral("contactLabel"), QStringLiteral("联  系  人："), contactEdit, &contactLabel},
        {QStringLiteral("phoneLabel"), QStringLiteral("联系电话："), phoneEdit},
        {QStringLiteral("fishSituationLabel"), QStringLiteral("鱼情资源："), fishSituationBox},
        {QStringLiteral("addressLabel"), QStringLiteral("具体地址："), addressEdit},
        {QStringLiteral("managingBodyLabel"), QStringLiteral("管理单位："), managingBodyEdit},
        {QStringLiteral("remarksLabel"), QStringLiteral("备        注："), remarksEdit, &remarksLabel},
    };
    auto *grid = new QGridLayout(fieldsGroup);
    grid->setContentsMargins(16, 18, 16, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(14);
    // The first six fields take three label and input pairs a row: field 4 goes to row 1, columns
    // 2 and 3. Fields 6 to 8 put only their label here, in rows 2 to 4; their inputs follow below
    // because they span five columns.
    for (int i = 0; i < 9; ++i) {
        QLabel *label = labelFor(fields[i].input, fields[i].name, fields[i].text);
        if (fields[i].kept)
            *fields[i].kept = label;
        if (i < 6) {
            grid->addWidget(label, i / 3, i % 3 * 2);
            grid->addWidget(fields[i].input, i / 3, i % 3 * 2 + 1);
        } else {
            grid->addWidget(label, i - 4, 0);
        }
    }
    // The prefix label and the input share one cell, so the input takes the full width whenever
    // the prefix is hidden.
    auto *managingBody = new QHBoxLayout;
    managingBody->setSpacing(2);
    managingBody->addWidget(managingBodyPrefix);
    managingBody->addWidget(managingBodyEdit, 1);
    grid->addWidget(addressEdit, 2, 1, 1, 5);
    grid->addLayout(managingBody, 3, 1, 1, 5);
    grid->addWidget(remarksEdit, 4, 1, 1, 5);
    // Only the input columns grow with the window; the label columns keep their width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    buildPositionInputs(grid, 5);
}

void SpotEditor::buildPositionInputs(QGridLayout *grid, int row)
{
    longitudeEdit = lineEdit(QStringLiteral("longitudeEdit"));
    latitudeEdit = lineEdit(QStringLiteral("latitudeEdit"));
    const QString hint = QStringLiteral("可以粘贴“30.5184, 114.3108”（纬度在前）或地图链接，两栏会一起填好；不知道可以不填");
    for (QLineEdit *edit : {longitudeEdit, latitudeEdit}) {
        edit->setToolTip(hint);
        // textEdited fires for the user's edits but not for setText(), so filling both fields from
        // code doesn't call positionEdited() again.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { positionEdited(edit); });
    }
    longitudeEdit->setPlaceholderText(QStringLiteral("如 114.3108"));
    latitudeEdit->setPlaceholderText(QStringLiteral("如 30.5184"));
    positionNote = new QLabel(fieldsGroup);
    positionNote->setObjectName(QStringLiteral("positionNote"));
    positionNote->setTextFormat(Qt::PlainText);
    positionNote->setWordWrap(true);
    grid->addWidget(labelFor(longitudeEdit, QStringLiteral("longitudeLabel"), QStringLiteral("经        度：")), row, 0);
    grid->addWidget(longitudeEdit, row, 1);
    grid->addWidget(labelFor(latitudeEdit, QStringLiteral("latitudeLabel"), QStringLiteral("纬        度：")), row, 2);
    grid->addWidget(latitudeEdit, row, 3);
    pickOnMapButton = new QPushButton(QStringLiteral("在地图上选取…"), fieldsGroup);
    pickOnMapButton->setObjectName(QStringLiteral("pickOnMapButton"));
    // A push button in a dialog can otherwise become the default button and take the Enter key.
    pickOnMapButton->setAutoDefault(false);
    connect(pickOnMapButton, &QPushButton::clicked, this, &SpotEditor::pickOnMap);
    grid->addWidget(pickOnMapButton, row, 4, 1, 2);
    grid->addWidget(positionNote, row + 1, 0, 1, 6);
}

void SpotEditor::pickOnMap()
{
    // The map opens on what the fields hold, when that is a position.
    PositionPicker picker(PositionEntry::check(longitudeEdit->text(), latitudeEdit->text()).position, this);
    // Cancelling, or accepting without a position, leaves the fields and the note as they were.
    if (picker.exec() != QDialog::Accepted || !picker.position())
        return;
    showPosition(picker.position());
    // Set after showPosition(), which clears the note.
    positionNote->setText(picker.note());
}

// First tries the edited text as a whole position, then falls back to checking the two fields
// together. The fallback changes no field, only the note.
void SpotEditor::positionEdited(QLineEdit *edit)
{
    // A whole position in either field fills both.
    if (const std::optional<PositionEntry::Filled> filled = PositionEntry::fill(edit->text())) {
        longitudeEdit->setText(filled->longitude);
        latitudeEdit->setText(filled->latitude);
        positionNote->setText(filled->note);
        return;
    }
    const PositionEntry::Checked checked = PositionEntry::check(longitudeEdit->text(), latitudeEdit->text());
    // A field still waiting for its partner is no fault yet.
    const bool oneStillEmpty = longitudeEdit->text().trimmed().isEmpty() || latitudeEdit->text().trimmed().isEmpty();
    const CoordinateAxis edited = edit == longitudeEdit ? CoordinateAxis::Longitude : CoordinateAxis::Latitude;
    // With longitude still empty, a fault in the latitude being typed shows at once, while a
    // complaint about the longitude is held back. Once both fields hold text, a problem in either
    // one shows.
    positionNote->setText(checked.field == edited || !oneStillEmpty ? checked.problem : QString());
}

// Without a position both fields are emptied, so no half of an earlier position stays behind.
void SpotEditor::showPosition(const std::optional<GeoPosition> &position)
{
    longitudeEdit->setText(position ? position->longitudeText() : QString());
    latitudeEdit->setText(position ? position->latitudeText() : QString());
    positionNote->clear();
}

// Shared by setSpot(), values(), inputsComplete() and takeIn(): a text field left out here would
// be neither loaded, saved nor merged. The two combo boxes give their inner line edit, so free
// text is handled like any other field.
QList<std::pair<QString SpotFields::*, QLineEdit *>> SpotEditor::fieldEdits() const
{
    return {{&SpotFields::name, nameEdit},
            {&SpotFields::scale, scaleBox->lineEdit()},
            {&SpotFields::contact, contactEdit},
            {&SpotFields::phone, phoneEdit},
            {&SpotFields::fishSituation, fishSituationBox->lineEdit()},
            {&SpotFields::address, addressEdit},
            {&SpotFields::managingBody, managingBodyEdit},
            {&SpotFields::remarks, remarksEdit}};
}

void SpotEditor::setSpot(const QString &spotId, const DirectoryStore::StoredSpot &stored)
{
    // Tested before m_spotId is set below, so the deletion notice is registered only for the first
    // spot. The callback reads m_spotId when it runs and so follows a later setSpot().
    if (m_spotId.isEmpty())
        reportDeletion([this] { return m_spotId; },
                       [](const QSet<QString> &spots, const QSet<QString> &) { return spots; },
                       QStringLiteral("另一位用户刚刚删除了这处钓场：现在保存，修改不会写入。"
                                      "您填写的内容仍在窗口中，需要时可以复制后另行添加。"));
    m_spotId = spotId;
    m_loaded = stored;
    // Passes key and name together: the name shows until the box is filled, and the key then finds
    // the entry.
    m_region.start(stored.regionKey, stored.fields.region);
    for (const auto &[field, edit] : fieldEdits())
        edit->setText(stored.fields.*field);
    showPosition(stored.fields.position);
}

// Reads the inputs as they stand. The region is just the box's text, since saving goes by key, and
// the managing body comes without the prefix shown before it. The position comes from the same
// check that inputsComplete() uses to refuse a faulty one.
SpotFields SpotEditor::values() const
{
    SpotFields values;
    values.region = regionBox->currentText();
    for (const auto &[field, edit] : fieldEdits())
        values.*field = edit->text();
    // Blanks around the name are no part of it.
    values.name = values.name.trimmed();
    values.position = PositionEntry::check(longitudeEdit->text(), latitudeEdit->text()).position;
    return values;
}

void SpotEditor::prepare(const QList<RegionRow> &regions)
{
    m_regions.clear();
    for (const RegionRow &region : regions)
        if (!m_regions.contains(region.id))
            m_regions.insert(region.id, region); // a key's first row, as the store looks it up
    // The prefix is looked up in m_regions, so it can be worked out only after the map is filled.
    showManagingBodyPrefix();
    nameEdit->setFocus();
}

// Goes from the picked region to its parent's name by two lookups in m_regions. A key that isn't
// there gives a default row with an empty name, so a region whose parent isn't in the map shows no
// prefix. Nothing is shown when modifying, or while the box names no single region.
void SpotEditor::showManagingBodyPrefix()
{
    QString prefix;
    if (adding()) {
        const RegionPicker::Picked picked = m_region.picked();
        if (!picked.regionId.isEmpty())
            prefix = m_regions.value(m_regions.value(picked.regionId).parentId).name;
    }
    managingBodyPrefix->setText(ShownText::bounded(prefix));
    managingBodyPrefix->setVisible(!prefix.isEmpty());
}

// Empty fields are reported before a faulty position, one message at a time, and the focus moves
// to the input concerned.
bool SpotEditor::inputsComplete()
{
    const auto empty = SpotRules::firstEmpty(values());
    if (empty) {
        MessageBox::information(this, empty->second);
        for (const auto &[field, edit] : fieldEdits())
            if (field == empty->first)
                edit->setFocus();
        return false;
    }
    const PositionEntry::Checked position = PositionEntry::check(longitudeEdit->text(), latitudeEdit->text());
    if (position.isValid())
        return true;
    MessageBox::information(this, position.problem);
    (position.field == CoordinateAxis::Latitude ? latitudeEdit : longitudeEdit)->setFocus();
    return false;
}

// Adding and modifying share the fresh region lookup and then part. The after-save step runs only
// once the store has taken the spot, and before the window closes or is emptied for the next one.
void SpotEditor::save(const QString &regionId)
{
    // The region as it is stored now: it may have gone or moved since the
    // box was filled.
    const std::optional<RegionRow> region = store().regionAsStored(regionId);
    if (!region) {
        MessageBox::information(this, SpotRules::kUnknownRegion);
    } else if (adding()) {
        // A second spot of a name in the region only when the user wants one.
        const QString name = values().name;
        // The question comes up only when the name is already taken in this region; any answer but
        // OK returns to the name with nothing written.
        if (store().regionHasSpotNamed(region->id, name)
            && MessageBox::confirm(this, QStringLiteral("该区域下已有名为“%1”的钓场，仍要添加吗？").arg(name))
                   != MessageBox::Ok) {
            nameEdit->setFocus();
            return;
        }
        if (insert(*region)) {
            // Saved: a failure from here on is not a failed save.
            runAfterSave();
            if (keepAddingCheck->isChecked()) {
                // The next spot, in the same region; the boxes' choices stay.
                for (QLineEdit *edit : fieldsGroup->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
                    edit->clear();
                positionNote->clear();
                markUnchanged();
                nameEdit->setFocus();
                return;
            }
            close();
        }
    } else if (update(region->id)) {
        runAfterSave();
        close();
    }
    // A save that failed or was refused ends here with the window still open and the inputs
    // untouched by this method.
    regionBox->setFocus();
}

namespace {
// A failed save: the engine's words to the log; the editor's error code, and
// on a second line why nothing was saved, to the user.
void showFailedSave(QWidget *editor, const char *what, const QString &code, const DatabaseError &error)
{
    qWarning().noquote() << what << "a spot failed:" << error.message() << error.detail();
    MessageBox::plain(editor, QStringLiteral("错误代码: %1\n%2").arg(code, DatabaseMessages::editorReason(error)));
}
} // namespace

bool SpotEditor::insert(const RegionRow &region)
{
    // Read from the store and not from m_regions, whose names date from when the box was filled.
    const QString parentName = store().regionName(region.parentId);
    try {
        // If this throws, both added keys keep their earlier values, so they never name a spot
        // that wasn't stored.
        m_addedSpotId = store().insertSpot(region.id, parentName, values());
        m_addedRegionId = region.id;
        return true;
    } catch (const DatabaseError &error) {
        showFailedSave(this, "Adding", QStringLiteral("0x030001"), error);
        return false;
    }
}

// Hands saveOverLoaded() three steps: the attempt to write, the comparison of two stored states,
// and takeIn() for merging a newer state into the inputs. The attempt calls values() each time it
// runs, so it writes what the inputs hold then, merged fields included.
bool SpotEditor::update(const QString &regionKey)
{
    const bool saved = saveOverLoaded(
        m_loaded, QStringLiteral("钓场"), QStringLiteral("该钓场已不存在，可能已被他人删除，修改未能保存。"),
        [&](const std::optional<DirectoryStore::StoredSpot> &over) -> Attempted<DirectoryStore::StoredSpot> {
            try {
                const DirectoryStore::SpotSave saved = store().updateSpot(m_spotId, regionKey, values(), over);
                return std::pair(saved.outcome, saved.now);
            } catch (const DatabaseError &error) {
                showFailedSave(this, "Changing", QStringLiteral("0x030002"), error);
                // No value means the attempt itself failed, which the user has just been told; a
                // conflict is reported through the outcome instead.
                return std::nullopt;
            }
        },
        &ChangedMeanwhile::ofSpot, [this](const auto &was, const auto &now) { takeIn(was, now); });
    if (saved) {
        // What the save wrote over: the row as loaded, or as it was shown
        // to the user once it had changed meanwhile.
        m_savedOver = m_loaded;
        // Must follow the copy into m_savedOver, which would otherwise hold the new values instead
        // of those written over.
        m_loaded = {values(), regionKey};
        // values() filled this with the box's text, which may be typed; the key beside it says
        // which region was saved.
        m_loaded.fields.region.clear();
    }
    return saved;
}

// Compares the two stored states and never the inputs. If the phone was "1", the user typed "2"
// and the store still holds "1", the "2" stays; if the store now holds "3", the "3" replaces it.
void SpotEditor::takeIn(const DirectoryStore::StoredSpot &was, const DirectoryStore::StoredSpot &now)
{
    if (was.regionKey != now.regionKey)
        m_region.pick(now.regionKey, now.fields.region);
    for (const auto &[field, edit] : fieldEdits()) {
        if (was.fields.*field != now.fields.*field)
            edit->setText(now.fields.*field);
    }
    // Longitude and latitude are compared and replaced as one value, so a merge can't pair one
    // user's longitude with another's latitude.
    if (was.fields.position != now.fields.position)
        showPosition(now.fields.position);
}
