#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler ends up
// here and is shown by the default error display; the program goes on.
class TenkaroApplication : public QApplication {
    Q_OBJECT
public:
    TenkaroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The executable's file name cut at its first ".", every character after
    // the first in lower case.
    static QString title();
    static QString titleFromFileName(const QString &fileName);

    // Shows an error the way an escaping exception is shown.
    static void showError(const QString &message);
};
