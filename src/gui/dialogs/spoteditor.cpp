/*
 * Adds or changes one fishing spot through a form of nine inputs. The caller presets the region or
 * the whole spot before showing the editor; onShown() then loads the regions into the box and into
 * m_regions, which the prefix before the managing body is looked up in. save() validates the
 * input, resolves the region against the store and ends in insert() or update(). After a
 * successful save the after-save step runs and the editor closes, unless the user chose to go on
 * adding. A save that fails leaves it open with its input.
 */
#include "gui/dialogs/spoteditor.h"

#include "core/database/databaseerror.h"
#include "core/database/databasemessages.h"
#include "core/directory/changedmeanwhile.h"
#include "core/directory/directorysession.h"
#include "gui/commandguard.h"
#include "gui/dialogs/editorparts.h"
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
#include <QShowEvent>

#include <optional>
#include <utility>

SpotEditor::SpotEditor(Mode mode, DirectorySession &session, QWidget *parent)
    : DirectoryEditor(mode, session, parent)
{
    EditorParts::setUpEditor(this, QStringLiteral("spotEditor"),
                             adding() ? QStringLiteral("添加新钓场") : QStringLiteral("修改钓场"), QSize(646, 307));
    buildInputs();
    // Bound after buildInputs(), which creates the box, and before the connection below, whose
    // handler asks m_region what is picked.
    m_region = RegionPicker(regionBox);

    // Created in both modes; onShown() hides it when a spot is being changed, and save() reads it
    // only when adding.
    keepAddingCheck = new QCheckBox(QStringLiteral("继续添加"), this);
    keepAddingCheck->setObjectName(QStringLiteral("keepAddingCheck"));
    keepAddingCheck->setChecked(false);
    saveButton =
        makeButton(adding() ? QStringLiteral("添加") : QStringLiteral("修改"), QStringLiteral("saveButton"), true);
    cancelButton = makeButton(QStringLiteral("取消"), QStringLiteral("cancelButton"));
    connect(regionBox, &QComboBox::currentTextChanged, this, [this] { showManagingBodyPrefix(); });
    connect(saveButton, &QPushButton::clicked, this, &SpotEditor::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 8);
    buttons->addWidget(keepAddingCheck);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    arrange(fieldsGroup, buttons);

    EditorParts::chainTabOrder({regionBox, nameEdit, scaleBox, contactEdit, phoneEdit, fishSituationBox,
                                addressEdit, managingBodyEdit, remarksEdit, keepAddingCheck, saveButton,
                                cancelButton});
}

void SpotEditor::buildInputs()
{
    using namespace EditorParts;
    fieldsGroup = groupBox(this, 257);
    auto *grid = new QGridLayout(fieldsGroup);
    grid->setContentsMargins(16, 18, 16, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(14);

    QWidget *g = fieldsGroup;
    regionLabel = label(g, QStringLiteral("regionLabel"), QStringLiteral("所属区域："));
    regionBox = comboBox(g, QStringLiteral("regionBox"), {});
    nameLabel = label(g, QStringLiteral("nameLabel"), QStringLiteral("水域名称："));
    nameEdit = lineEdit(g, QStringLiteral("nameEdit"));
    scaleLabel = label(g, QStringLiteral("scaleLabel"), QStringLiteral("钓场规模："));
    scaleBox = comboBox(g, QStringLiteral("scaleBox"),
                        {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
    contactLabel = label(g, QStringLiteral("contactLabel"), QStringLiteral("联  系  人："));
    contactEdit = lineEdit(g, QStringLiteral("contactEdit"));
    phoneLabel = label(g, QStringLiteral("phoneLabel"), QStringLiteral("联系电话："));
    phoneEdit = lineEdit(g, QStringLiteral("phoneEdit"));
    fishSituationLabel = label(g, QStringLiteral("fishSituationLabel"), QStringLiteral("鱼情资源："));
    fishSituationBox = comboBox(g, QStringLiteral("fishSituationBox"),
                                {QStringLiteral("优"), QStringLiteral("一般"), QStringLiteral("差")});
    addressLabel = label(g, QStringLiteral("addressLabel"), QStringLiteral("具体地址："));
    addressEdit = lineEdit(g, QStringLiteral("addressEdit"));
    managingBodyLabel = label(g, QStringLiteral("managingBodyLabel"), QStringLiteral("管理单位："));
    managingBodyEdit = lineEdit(g, QStringLiteral("managingBodyEdit"));
    managingBodyPrefix = label(g, QStringLiteral("managingBodyPrefix"), {});
    managingBodyPrefix->setTextFormat(Qt::PlainText);
    managingBodyPrefix->setToolTip(QStringLiteral("添加时，所属区域的上级区域名称会加在管理单位的前面"));
    managingBodyPrefix->hide();
    remarksLabel = label(g, QStringLiteral("remarksLabel"), QStringLiteral("备        注："));
    remarksEdit = lineEdit(g, QStringLiteral("remarksEdit"));

    // Three short fields a row, then three full-width rows.
    const QList<QPair<QLabel *, QWidget *>> shortRows[2] = {
        {{regionLabel, regionBox}, {nameLabel, nameEdit}, {scaleLabel, scaleBox}},
        {{contactLabel, contactEdit}, {phoneLabel, phoneEdit}, {fishSituationLabel, fishSituationBox}},
    };
    // The grid has six columns, labels in the even ones and inputs in the odd ones. The third pair
    // of a row (c = 2) thus goes to columns 4 and 5.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto [label, input] = shortRows[r][c];
            EditorParts::nameInput(label, input);
            grid->addWidget(label, r, c * 2);
            grid->addWidget(input, r, c * 2 + 1);
        }
    }
    const QPair<QLabel *, QLineEdit *> wideRows[3] = {
        {addressLabel, addressEdit}, {managingBodyLabel, managingBodyEdit}, {remarksLabel, remarksEdit}};
    for (int r = 0; r < 3; ++r) {
        EditorParts::nameInput(wideRows[r].first, wideRows[r].second);
        grid->addWidget(wideRows[r].first, r + 2, 0);
        // The wide rows start below the two short ones, so r = 1 is grid row 3. Their inputs span
        // columns 1 to 5. The managing body shares that span with its prefix label and needs a
        // layout of its own, in which the input takes the spare width.
        if (wideRows[r].second != managingBodyEdit) {
            grid->addWidget(wideRows[r].second, r + 2, 1, 1, 5);
            continue;
        }
        auto *prefixed = new QHBoxLayout;
        prefixed->setSpacing(2);
        prefixed->addWidget(managingBodyPrefix);
        prefixed->addWidget(managingBodyEdit, 1);
        grid->addLayout(prefixed, r + 2, 1, 1, 5);
    }
    // The input columns share extra width equally, while the label columns keep the width they
    // need.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    // Starting values for a new spot, so both inputs pass validate() untouched; setSpot() replaces
    // them with the stored ones.
    scaleBox->setEditText(QStringLiteral("小"));
    fishSituationBox->setEditText(QStringLiteral("优"));
}

void SpotEditor::startWithRegion(const QString &regionId, const QString &name)
{
    m_region.start(regionId, name);
}

// Has to be called before the editor is shown, as the region given to start() is looked up by the
// first fill. The stored state is kept whole in m_loaded because update() needs it to tell whether
// the spot has changed since.
void SpotEditor::setSpot(const QString &spotId, const DirectoryStore::StoredSpot &stored)
{
    const SpotFields &values = stored.fields;
    m_spotId = spotId;
    m_loaded = stored;
    m_region.start(stored.regionKey, values.region);
    nameEdit->setText(values.name);
    scaleBox->setEditText(values.scale);
    contactEdit->setText(values.contact);
    phoneEdit->setText(values.phone);
    fishSituationBox->setEditText(values.fishSituation);
    addressEdit->setText(values.address);
    managingBodyEdit->setText(values.managingBody);
    remarksEdit->setText(values.remarks);
}

// The values are matched to the fields of SpotFields by position, and as they are all strings the
// compiler would not notice two swapped ones. The managing body is the typed text alone, without
// the prefix shown before it.
SpotFields SpotEditor::values() const
{
    // Blanks around the name are no part of it.
    return {regionBox->currentText(),  nameEdit->text().trimmed(), scaleBox->currentText(),
            contactEdit->text(),       phoneEdit->text(),        fishSituationBox->currentText(),
            addressEdit->text(),       managingBodyEdit->text(), remarksEdit->text()};
}

void SpotEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A restore by the window system skips this, so input in progress is neither refilled nor
    // marked as unchanged.
    if (!event->spontaneous())
        CommandGuard::run([this] { onShown(); });
}

void SpotEditor::onShown()
{
    keepAddingCheck->setVisible(adding());
    const QList<RegionRow> regions = store().regionRows();
    // m_regions is rebuilt before the box is filled: filling changes the box's text, which calls
    // showManagingBodyPrefix(), and that looks its names up here.
    m_regions.clear();
    for (const RegionRow &region : regions)
        if (!m_regions.contains(region.id))
            m_regions.insert(region.id, region); // a key's first row, as the store looks it up
    m_region.fill(regions);
    showManagingBodyPrefix();
    // Comes after the fill, so that the texts the editor opens with belong to the state marked as
    // unchanged.
    markUnchanged();
    nameEdit->setFocus();
}

// Looks up the picked region, then its parent, and shows the parent's name. If region 12 is picked
// and its parent key is 3, the label shows the name of region 3. A key missing from m_regions
// yields an empty row and so no name, which hides the label; changing a spot hides it too.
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

// Stops at the first empty input in the order listed, so the user gets one message at a time with
// the focus on the input concerned. The region is not checked here, since only save() can resolve
// it against the store.
bool SpotEditor::validate()
{
    struct Check {
        QString text;
        QWidget *input;
        QString message;
    };
    // The name is trimmed as in values(), so that a name of blanks alone counts as empty.
    const Check checks[] = {
        {nameEdit->text().trimmed(), nameEdit, QStringLiteral("垂钓水域名称不能为空，请重新填写。")},
        {scaleBox->currentText(), scaleBox, QStringLiteral("请选择钓场规模。")},
        {fishSituationBox->currentText(), fishSituationBox, QStringLiteral("请选择鱼情资源做为下次出行参考。")},
        {addressEdit->text(), addressEdit, QStringLiteral("未输入具体地址。")},
    };
    for (const Check &check : checks) {
        if (check.text.isEmpty()) {
            MessageBox::information(this, check.message);
            check.input->setFocus();
            return false;
        }
    }
    return true;
}

void SpotEditor::save()
{
    CommandGuard::run([this] {
        // The input is checked first, so an incomplete form is refused before the file is looked
        // at.
        if (!validate() || !session().checkFile())
            return;
        const RegionPicker::Picked picked = m_region.picked();
        if (picked.status == RegionChoices::Match::Status::Several) {
            RegionPicker::refuseSeveral(this, regionBox->currentText());
            regionBox->setFocus();
            return;
        }
        // The region as it is stored now: it may have gone or moved since the
        // box was filled.
        const RegionRow region =
            picked.regionId.isEmpty() ? RegionRow{} : store().regionAsStored(picked.regionId).value_or(RegionRow{});
        // The key comes from the row just read, so a picked region that no longer exists ends in
        // the message below instead of being saved with a stale key.
        const QString &regionKey = region.id;
        // The parent comes from the stored row as well, not from m_regions, so a region moved
        // since the box was filled gives its present parent's name.
        const QString parentName = regionKey.isEmpty() ? QString() : store().regionName(region.parentId);

        if (regionKey.isEmpty()) {
            MessageBox::information(this, QStringLiteral("所选区域不正确或未被收录，请重新选择。"));
        } else if (adding()) {
            // Asked before the write. A refusal returns at once with the focus on the name, the
            // input to change, instead of reaching the region box at the end.
            if (!namesakeAccepted(regionKey)) {
                nameEdit->setFocus();
                return;
            }
            if (insert(regionKey, parentName)) {
                // Saved: a failure from here on is not a failed save.
                runAfterSave();
                if (keepAddingCheck->isChecked()) {
                    EditorParts::clearLineEdits(fieldsGroup);
                    // The emptied form is the new starting point, so the spot just saved does not
                    // count as an unsaved change.
                    markUnchanged();
                    nameEdit->setFocus(); // the next spot, in the same region
                    return;
                }
                close();
            }
        } else if (update(regionKey)) {
            runAfterSave();
            close();
        }
        // Reached with the editor still open when the region could not be resolved or the save
        // failed; the input is left as typed.
        regionBox->setFocus();
    });
}

namespace {
// A failed save: the engine's words to the log; the editor's error code, and
// on a second line why nothing was saved, to the user.
void showFailedSave(QWidget *editor, const char *what, const QString &code, const DatabaseError &error)
{
    qWarning().noquote() << what << "a spot failed:" << error.message() << error.detail();
    // Both parts are given to one arg() call, which fills them in together, so a percent sign and
    // digit inside the first cannot be taken for a place to fill.
    MessageBox::plain(editor, QStringLiteral("错误代码: %1\n%2").arg(code, DatabaseMessages::editorReason(error)));
}
} // namespace

// The question appears only if the region already has a spot of that name; otherwise the answer is
// yes without asking. The name comes from values(), so it is compared in the trimmed form in which
// it would be saved. A database error here is not caught by insert() and leaves through save() to
// CommandGuard.
bool SpotEditor::namesakeAccepted(const QString &regionKey)
{
    const QString name = values().name;
    return !store().regionHasSpotNamed(regionKey, name)
           || MessageBox::confirm(this, QStringLiteral("该区域下已有名为“%1”的钓场，仍要添加吗？").arg(name))
                  == MessageBox::Ok;
}

bool SpotEditor::insert(const QString &regionKey, const QString &parentName)
{
    try {
        // If insertSpot() throws, neither member is assigned, so both still describe the last spot
        // that was added. On success they are set before save() runs the after-save step.
        m_addedSpotId = store().insertSpot(regionKey, parentName, values());
        m_addedRegionId = regionKey;
        return true;
    } catch (const DatabaseError &error) {
        showFailedSave(this, "Adding", QStringLiteral("0x030001"), error);
        return false;
    }
}

// Hands the write to saveOverLoaded() together with the loaded state. A database error is shown to
// the user inside the attempt, which then returns no outcome. m_loaded is not renewed here as in
// the region editor, because save() closes this one after a successful change.
bool SpotEditor::update(const QString &regionKey)
{
    return saveOverLoaded(
        m_loaded, QStringLiteral("钓场"), QStringLiteral("该钓场已不存在，可能已被他人删除，修改未能保存。"),
        [&](const std::optional<DirectoryStore::StoredSpot> &over) -> Attempted<DirectoryStore::StoredSpot> {
            try {
                const DirectoryStore::SpotSave saved = store().updateSpot(m_spotId, regionKey, values(), over);
                return std::pair(saved.outcome, saved.now);
            } catch (const DatabaseError &error) {
                showFailedSave(this, "Changing", QStringLiteral("0x030002"), error);
                return std::nullopt;
            }
        },
        &ChangedMeanwhile::ofSpot, [this](const auto &was, const auto &now) { takeIn(was, now); });
}

// Brings into the inputs what differs between two stored states and leaves the rest alone. If the
// scale went from 小 to 大 while the phone stayed the same in both, the scale box becomes 大 and a
// phone number typed by the user remains.
void SpotEditor::takeIn(const DirectoryStore::StoredSpot &was, const DirectoryStore::StoredSpot &now)
{
    const SpotFields &is = now.fields;
    // Compared by key, not by name: a region that was merely renamed is still the same one and
    // keeps what is picked.
    if (was.regionKey != now.regionKey)
        m_region.pick(now.regionKey, is.region);
    // The references point into `was` and `now`, which outlive this table. A row has either an
    // edit or a box, the other being null, and the loop below relies on that to choose the setter.
    const struct {
        const QString &was;
        const QString &is;
        QLineEdit *edit;
        QComboBox *box;
    } fields[] = {
        {was.fields.name, is.name, nameEdit, nullptr},
        {was.fields.scale, is.scale, nullptr, scaleBox},
        {was.fields.contact, is.contact, contactEdit, nullptr},
        {was.fields.phone, is.phone, phoneEdit, nullptr},
        {was.fields.fishSituation, is.fishSituation, nullptr, fishSituationBox},
        {was.fields.address, is.address, addressEdit, nullptr},
        {was.fields.managingBody, is.managingBody, managingBodyEdit, nullptr},
        {was.fields.remarks, is.remarks, remarksEdit, nullptr},
    };
    for (const auto &field : fields) {
        if (field.was == field.is)
            continue;
        if (field.edit)
            field.edit->setText(field.is);
        else
            field.box->setEditText(field.is);
    }
}
