/*
 * Lets the user pick or type a region and closes with 确定 only when the input settles on one. The
 * box is filled and read through m_picker; accept() turns its result into m_chosen or explains the
 * problem and keeps the dialog open. The caller reads chosen() after exec() returned Accepted.
 */
#include "gui/dialogs/regionchoicedialog.h"

#include "core/directory/spotfields.h"
#include "gui/designfont.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

RegionChoiceDialog::RegionChoiceDialog(const QString &question, const QList<RegionRow> &regions, bool topAllowed,
                                       QWidget *parent)
    : QDialog(parent), m_topAllowed(topAllowed)
{
    setObjectName(QStringLiteral("regionChoiceDialog"));
    setWindowTitle(QStringLiteral("选择区域"));
    setFont(windowFont());
    questionLabel = new QLabel(question, this);
    questionLabel->setTextFormat(Qt::PlainText);
    questionLabel->setWordWrap(true);
    regionBox = new QComboBox(this);
    regionBox->setObjectName(QStringLiteral("regionBox"));
    regionBox->setEditable(true);
    // Otherwise Enter would add the typed text to the list as if it were a region.
    regionBox->setInsertPolicy(QComboBox::NoInsert);
    // A line edit takes 32767 characters by default; a longer region name would be cut and no
    // longer match.
    regionBox->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    regionBox->setAccessibleName(QStringLiteral("区域"));
    questionLabel->setBuddy(regionBox);
    m_picker = RegionPicker(regionBox);
    m_picker.fill(regions);
    // Filling a combo box can select its first entry. The box has to open empty, since with
    // m_topAllowed an unintended selection would replace the top as the answer.
    regionBox->setCurrentIndex(-1);
    regionBox->setEditText({});

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addWidget(questionLabel);
    column->addWidget(regionBox);
    column->addWidget(buttons);
    resize(360, sizeHint().height());
}

void RegionChoiceDialog::accept()
{
    const RegionPicker::Picked picked = m_picker.picked();
    // Comes before the switch because an empty text means the top here; when the top is not
    // allowed, it is judged by the picker's status like other input.
    if (m_topAllowed && regionBox->currentText().isEmpty()) {
        m_chosen.clear();
        return QDialog::accept();
    }
    switch (picked.status) {
    case RegionChoices::Match::Status::One:
        m_chosen = picked.regionId;
        return QDialog::accept();
    case RegionChoices::Match::Status::Several:
        MessageBox::information(this, QStringLiteral("名为“%1”的区域不止一个，请从列表中选择。")
                                          .arg(ShownText::bounded(regionBox->currentText())));
        break;
    case RegionChoices::Match::Status::None:
        MessageBox::information(this, SpotRules::kUnknownRegion);
        break;
    }
    // Reached only when no single region was found: the dialog stays open with the text as typed,
    // ready to be corrected.
    regionBox->setFocus();
}
