/*
 * Adds a region, or renames and moves one, and stays open for the next save. In modify mode
 * setRegion() comes first and records the row as it was read. save() checks the name and the
 * parent against the store's current regions, then inserts, or goes through update(), which
 * compares with the recorded row so that another user's change is noticed. The after-save step
 * runs only when something was written.
 */
#include "gui/dialogs/regioneditor.h"

#include "core/directory/changedmeanwhile.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <utility>

RegionEditor::RegionEditor(Mode mode, DirectorySession &session, QWidget *parent)
    : DirectoryEditor(mode, session, parent, QStringLiteral("regionEditor"),
                      mode == Mode::Add ? QStringLiteral("添加区域") : QStringLiteral("修改区域"), QSize(344, 161), 105)
{
    parentBox = makeRegionBox(QStringLiteral("parentBox"));
    nameEdit = lineEdit(QStringLiteral("nameEdit"));
    parentLabel = labelFor(parentBox, QStringLiteral("parentLabel"), QStringLiteral("所属区域："));
    nameLabel = labelFor(nameEdit, QStringLiteral("nameLabel"),
                         adding() ? QStringLiteral("添加区域：") : QStringLiteral("修改区域："));
    auto *grid = new QGridLayout(fieldsGroup);
    grid->setContentsMargins(20, 14, 20, 10);
    grid->addWidget(parentLabel, 0, 0);
    grid->addWidget(parentBox, 0, 1);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(nameEdit, 1, 1);
    grid->setColumnStretch(1, 1);
    okButton = addButtons(QStringLiteral("确定"), QStringLiteral("okButton"), QMargins(20, 0, 20, 10));
}

void RegionEditor::setRegion(const RegionRow &region, const QString &parentId, const QString &parentName)
{
    // The deletion report is set up on the first call only. Its lambda reads m_regionId when it is
    // called, so it follows the region set by later calls.
    if (m_regionId.isEmpty())
        reportDeletion([this] { return m_regionId; },
                       [](const QSet<QString> &, const QSet<QString> &regions) { return regions; },
                       QStringLiteral("另一位用户刚刚删除了这个区域：现在保存，修改不会写入。"));
    m_regionId = region.id;
    // Keeps the parent key as stored in the row, which can differ from parentId, the parent the
    // box opens with.
    m_loaded = {region, parentName};
    startWithRegion(parentId, parentName);
    nameEdit->setText(region.name);
}

void RegionEditor::prepare(const QList<RegionRow> &)
{
    nameEdit->setFocus();
    nameEdit->selectAll();
}

void RegionEditor::save(const QString &parentId)
{
    // A parent text that names no region leaves the parent key empty.
    const QString name = nameEdit->text();
    // Adding passes an empty key, as there is no region of its own to compare with yet.
    switch (checkRegionChange(store().regionRows(), adding() ? QString() : m_regionId, parentId, name)) {
    case RegionChangeProblem::None:
        break;
    case RegionChangeProblem::NameTakenBySibling:
        MessageBox::information(this, QStringLiteral("所属区域下已有名为“%1”的区域，请换一个名称。")
                                          .arg(ShownText::bounded(name)));
        nameEdit->setFocus();
        return;
    case RegionChangeProblem::ParentInsideRegion:
        MessageBox::information(this, QStringLiteral("不能把区域放到它自己或它的下级区域之下，请重新选择所属区域。"));
        parentBox->setFocus();
        return;
    }
    if (adding())
        m_added = {store().insertRegion(name, parentId), parentId, name};
    else if (!update(name, parentId))
        return;
    runAfterSave();
}

// Hands saveOverLoaded() three steps: try the save, describe how the stored region differs from
// the loaded one, and take the stored values into the inputs.
bool RegionEditor::update(const QString &name, const QString &parentId)
{
    const bool saved = saveOverLoaded(
        m_loaded, QStringLiteral("区域"), QStringLiteral("该区域已不存在，可能已被他人删除，修改未能保存。"),
        [&](const std::optional<Loaded> &over) -> Attempted<Loaded> {
            const DirectoryStore::RegionSave saved =
                store().updateRegion(m_regionId, name, parentId, over ? std::optional(over->row) : std::nullopt);
            // The name is looked up for the parent stored now, so that the comparison can name
            // both the old and the new parent.
            return std::pair(saved.outcome, Loaded{saved.now, store().regionName(saved.now.parentId)});
        },
        [](const Loaded &was, const Loaded &now) {
            return ChangedMeanwhile::ofRegion(was.row, was.parentName, now.row, now.parentName);
        },
        [this](const Loaded &was, const Loaded &now) {
            // Only a field that changed in the store is replaced. If another user moved the region
            // but kept its name, the parent box takes the new parent and the name typed here
            // stays.
            if (was.row.name != now.row.name)
                nameEdit->setText(now.row.name);
            if (was.row.parentId != now.row.parentId)
                m_region.pick(now.row.parentId, now.parentName);
        });
    if (saved) {
        // Has to come before the next line, which replaces m_loaded with what was just written.
        // The next save from the open editor is then compared with that, not with the row first
        // read.
        m_savedOver = m_loaded.row;
        m_loaded = {{m_regionId, parentId, name}, store().regionName(parentId)};
    }
    return saved;
}
