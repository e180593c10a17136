#pragma once

#include "core/database/databaseerror.h"

#include <QDir>

// A file that could not be written: the file as the user named it and why,
// kept apart so that a caller that reports the failure in its own words (a
// back-up) builds its sentence from them rather than from this one's.
class FileWriteError : public DatabaseError {
public:
    // `reason` is a clause without a full stop ("磁盘已满").
    FileWriteError(const QString &shownPath, const QString &reason)
        : DatabaseError(QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(shownPath), reason)),
          m_reason(reason)
    {
    }

    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};
