/*
 * Keeps the list that jobs join on construction, relays their progress as one signal, and judges
 * from their file use what may start.
 */
#include "core/jobs/jobregistry.h"

#include <algorithm>

JobRegistry &JobRegistry::instance()
{
    static JobRegistry registry;
    return registry;
}

bool JobRegistry::mayStart(Job::FileUse use) const
{
    using Use = Job::FileUse;
    if (use == Use::InMemory)
        return true;
    // Only HoldsAlone, on either side, conflicts: Writes may start beside Reads, but HoldsAlone
    // may not.
    return std::none_of(m_jobs.begin(), m_jobs.end(), [use](const Job *job) {
        return job->fileUse() != Use::InMemory && (use == Use::HoldsAlone || job->fileUse() == Use::HoldsAlone);
    });
}

bool JobRegistry::writesFile() const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(), [](const Job *job) {
        return job->fileUse() == Job::FileUse::Writes || job->fileUse() == Job::FileUse::HoldsAlone;
    });
}

void JobRegistry::add(Job *job)
{
    m_jobs.append(job);
    connect(job, &Job::progressed, this, &JobRegistry::changed);
    emit changed();
}

void JobRegistry::remove(Job *job)
{
    // Job calls this from finish() and again from its destructor; the second call finds nothing
    // and stays silent.
    if (m_jobs.removeAll(job) > 0)
        emit changed();
}
