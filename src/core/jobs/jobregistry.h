#pragma once

#include "core/jobs/job.h"

#include <QList>
#include <QObject>

// The jobs running now, oldest first, on the window's thread: what the
// progress strip shows, and what says whether a job may start beside them.
// A job that holds the directory file alone (a re-key) runs with no other
// job on the file, reading or writing it; work in memory (a find in the
// grid) runs beside anything.
class JobRegistry : public QObject {
    Q_OBJECT
public:
    static JobRegistry &instance();

    const QList<Job *> &jobs() const { return m_jobs; }
    // The newest job, or none.
    Job *newest() const { return m_jobs.isEmpty() ? nullptr : m_jobs.constLast(); }
    bool mayStart(Job::FileUse use) const;
    // Whether a job writes the directory file now (an import, a re-key).
    bool writesFile() const;

signals:
    // A job started, ended or moved on.
    void changed();

private:
    friend class Job;
    void add(Job *job);
    void remove(Job *job);

    QList<Job *> m_jobs;
};
