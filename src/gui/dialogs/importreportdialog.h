#pragma once

#include "core/import/importreport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// What an import did: the rows added, updated and skipped, each reason for
// skipping with its rows, and 保存报告… to keep it as a CSV file.
class ImportReportDialog : public QDialog {
    Q_OBJECT
public:
    ImportReportDialog(const ImportReport &report, const QString &fileName, QWidget *parent = nullptr);

    // Writes the report to `path` (replacing it); false, with a message
    // shown, when it cannot.
    bool saveTo(const QString &path);

    QLabel *summaryLabel = nullptr;
    QTableWidget *groupTable = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;

public slots:
    // Asks for a file, then saves to it.
    void saveReport();

private:
    ImportReport m_report;
    QString m_fileName;
};
