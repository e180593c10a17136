#pragma once

#include <QString>
#include <QTemporaryDir>

// Times the program's start-up from outside: from starting the process until
// it reports its main window shown with its first load done (the start-up
// probe, run in a directory's folder).
class StartupTimer {
public:
    explicit StartupTimer(const QString &programFolder);

    // A folder holding the shipped sample directory and settings.
    QString sampleFolder();

    // One start-up in `folder`; `accessibility` starts the probe with the
    // desktop's accessibility bridge switched on.
    double startMs(const QString &folder, bool accessibility);
    // A new program's first click on a top-level region in `folder`.
    double firstClickMs(const QString &folder);

    // Whether a probe started with the bridge on found it active (it needs an
    // accessibility bus on the session bus: scripts/bench.sh starts one).
    bool accessibilitySeen() const { return m_accessibilitySeen; }

private:
    // Starts the probe and returns the lines it printed and the time until
    // the first.
    QList<QByteArray> runProbe(const QString &folder, bool accessibility, const QStringList &arguments,
                               double *readyMs);


    QString m_probe;
    QTemporaryDir m_sample;
    bool m_sampleMade = false;
    bool m_accessibilitySeen = false;
};
