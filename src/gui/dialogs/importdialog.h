#pragma once

#include "core/changes/importchanges.h"
#include "core/database/connection.h"
#include "core/import/importcounts.h"
#include "core/import/importdecision.h"
#include "core/import/importpass.h"
#include "core/import/importpreview.h"
#include "core/import/importreport.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class ColumnMappingEditor;
class ImportFillIns;
class Job;
class ImportRowsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

// The preview of an import and its writing. The file is read and every row
// checked in a job (ImportPreview) while the table fills; the
// counts at the top cover every row, the table the first
// ImportPreview::kKeptRows. Changing the matching of a column, or the
// encoding of a CSV file, reads the file again. 导入 writes in another job
// (ImportWriter), all rows or none, with progress; 取消 while it
// writes rolls everything back and leaves the dialog open. The dialog is
// accepted once the rows are written; report() then says what was done.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(const QString &path, const ConnectionSettings &settings, QWidget *parent = nullptr);

    // Runs on the window's thread just before writing starts: the window's
    // list readers let go of the file there.
    void setBeforeWrite(std::function<void()> step) { m_beforeWrite = std::move(step); }

    enum class State { Reading, Ready, Failed, Writing, Cancelling };
    State state() const { return m_state; }
    const ImportCounts &counts() const { return m_counts; }
    ImportChoices choices() const;
    // What the import did, once the dialog is accepted, and what it wrote
    // (for its undo).
    const ImportReport &report() const { return m_report; }
    std::shared_ptr<ImportChanges> changes() const { return m_changes; }

    QLabel *countsLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QComboBox *encodingBox = nullptr; // hidden for a workbook
    ColumnMappingEditor *mappingEditor = nullptr;
    QTableView *rowsView = nullptr;
    ImportRowsModel *rowsModel = nullptr;
    QCheckBox *updateDuplicatesCheck = nullptr;
    QComboBox *missingRegionsBox = nullptr;
    // Shown when rows name a region without a path that is to be made.
    QComboBox *bareRegionParentBox = nullptr;
    // Shown when rows to add have a date cell that holds no date.
    QComboBox *unreadableDatesBox = nullptr;
    // Shown when rows leave required cells empty or name no region.
    ImportFillIns *fillIns = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    // 导入: writes the rows, when the preview is complete.
    void startImport();
    // 取消: while writing, rolls the import back; otherwise closes.
    void reject() override;

private:
    void buildLayout(const QString &path, bool isWorkbook);
    void readFile();
    void onTitles(const ColumnMapping &mapping, qint64 titleRow);
    void onRead(const ImportPreview::Summary &summary);
    void onWriteEnded(const QString &message);
    void showCounts();
    void fillBareRegionParents(const QList<std::pair<QString, QString>> &regionPaths);
    void setState(State state);
    void showProgress(double fraction);

    ConnectionSettings m_settings;
    ImportSource m_source;
    std::function<void()> m_beforeWrite;
    State m_state = State::Reading;
    ImportCounts m_counts;
    ImportReport m_report;
    std::shared_ptr<ImportChanges> m_changes;
    // The reading or the writing on its way.
    QPointer<Job> m_job;
};
