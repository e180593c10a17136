/*
 * Builds the frame shared by dialogs that edit one stored row, and leads their saves. When the
 * program shows the dialog, the region box is filled from the store, the subclass's prepare() sets
 * up the inputs, and the text of the edit boxes is noted. The save button goes through the checks
 * on inputs, file and region before the subclass's save() gets its turn. Closing compares the edit
 * boxes with the noted text and asks first when they differ.
 */
#include "gui/dialogs/directoryeditor.h"

#include "gui/commandguard.h"
#include "gui/designfont.h"
#include "gui/showntext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

DirectoryEditor::DirectoryEditor(Mode mode, DirectorySession &session, QWidget *parent, const QString &name,
                                 const QString &caption, QSize size, int fieldsHeight)
    : QDialog(parent), m_mode(mode), m_session(session)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(windowFont());
    setFixedSize(size);
    fieldsGroup = new QGroupBox(this);
    fieldsGroup->setObjectName(QStringLiteral("fieldsGroup"));
    fieldsGroup->setFixedHeight(fieldsHeight);
}

void DirectoryEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Filling the inputs again then would undo what the user has typed.
    if (event->spontaneous())
        return;
    CommandGuard::run([this] {
        const QList<RegionRow> regions = store().regionRows();
        m_region.fill(regions);
        prepare(regions);
        // Last, because what prepare() puts into the inputs would otherwise count as the user's
        // changes.
        markUnchanged();
    });
}

QPushButton *DirectoryEditor::addButtons(const QString &text, const QString &name, const QMargins &margins,
                                         QWidget *leading)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(margins);
    if (leading)
        row->addWidget(leading);
    row->addStretch(1);
    auto *saveButton = new QPushButton(text, this);
    saveButton->setObjectName(name);
    saveButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton *button : {saveButton, cancelButton}) {
        button->setAutoDefault(true); // Enter presses the one that has the focus
        row->addWidget(button);
    }
    connect(saveButton, &QPushButton::clicked, this, &DirectoryEditor::saveCommand);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The layout is set on the dialog itself, and a widget takes only one, so an editor calls this
    // once.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(fieldsGroup);
    column->addStretch(1);
    column->addLayout(row);
    return saveButton;
}

QLineEdit *DirectoryEditor::lineEdit(const QString &name)
{
    auto *edit = new QLineEdit(fieldsGroup);
    edit->setObjectName(name);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QComboBox *DirectoryEditor::comboBox(const QString &name, const QStringList &items, const QString &shown)
{
    auto *box = new QComboBox(fieldsGroup);
    box->setObjectName(name);
    box->setEditable(true);
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // Without this, Enter would add the typed text to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // addItems() makes the first item of an empty box the current one. Choosing none also empties
    // the edit text, so `shown` has to be set after it.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
    return box;
}

QComboBox *DirectoryEditor::makeRegionBox(const QString &name)
{
    m_regionBox = comboBox(name);
    // Replaces the picker that had no box. startWithRegion() speaks to the picker held at that
    // moment, so it belongs after this call.
    m_region = RegionPicker(m_regionBox);
    return m_regionBox;
}

void DirectoryEditor::saveCommand()
{
    CommandGuard::run([this] {
        if (!inputsComplete() || !m_session.checkFile())
            return;
        // Several regions of one name give no single key to save, so the user must pick an entry
        // of the list. Any other outcome goes on to save().
        const RegionPicker::Picked picked = m_region.picked();
        if (picked.status == RegionChoices::Match::Status::Several) {
            MessageBox::information(this, QStringLiteral("名为“%1”的区域不止一个，请从列表中选择所属区域。")
                                              .arg(ShownText::bounded(m_regionBox->currentText())));
            m_regionBox->setFocus();
            return;
        }
        save(picked.regionId);
    });
}

QLabel *DirectoryEditor::labelFor(QWidget *input, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, fieldsGroup);
    label->setObjectName(name);
    label->setBuddy(input);
    const QString spoken = QString(text).remove(u' ');
    label->setAccessibleName(spoken);
    input->setAccessibleName(spoken.endsWith(u'：') ? spoken.chopped(1) : spoken);
    // An editable box is read out through its edit box, which has the focus.
    if (auto *box = qobject_cast<QComboBox *>(input))
        box->lineEdit()->setAccessibleName(input->accessibleName());
    return label;
}

void DirectoryEditor::runAfterSave()
{
    // Noted before the caller's step, so that the saved inputs no longer count as changes even if
    // that step throws or closes the editor.
    markUnchanged();
    if (m_afterSave)
        m_afterSave();
}

const QString DirectoryEditor::kDiscardQuestion = QStringLiteral("所做的修改尚未保存，确定放弃吗？");

QStringList DirectoryEditor::inputTexts() const
{
    // Every edit box, those of the combo boxes included.
    QStringList texts;
    // The search goes through all levels below the dialog. The lists are compared as a whole, so
    // an edit box added after the text was noted would count as a change by itself.
    for (const QLineEdit *edit : findChildren<QLineEdit *>())
        texts.append(edit->text());
    return texts;
}

void DirectoryEditor::markUnchanged()
{
    m_unchanged = inputTexts();
}

bool DirectoryEditor::hasChanges() const
{
    return inputTexts() != m_unchanged;
}

void DirectoryEditor::reject()
{
    // An editor that is not visible closes without asking. Returning here leaves the dialog open,
    // also for the window's close button, because QDialog's close event goes through reject().
    if (isVisible() && hasChanges() && MessageBox::confirm(this, kDiscardQuestion) != MessageBox::Ok)
        return;
    QDialog::reject();
}
