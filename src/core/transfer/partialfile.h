#pragma once

#include <QString>

// A file being written beside its target under a hidden temporary name of its
// own (".NAME.<random>.partial"), made when this is: two writers of the same
// target never share one. Unless it is moved into place, it is removed when
// this goes, so a cancelled or failed write leaves nothing behind.
class PartialFile {
public:
    enum class Access {
        // Whatever the user's file-creation mask gives a new file.
        Usual,
        // Readable and writable by the owner alone (0600), created so before
        // anything is written: for copies of the directory.
        OwnerOnly,
    };
    // Throws DatabaseError when no temporary file can be made beside `target`.
    explicit PartialFile(const QString &target, Access access = Access::Usual);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    const QString &path() const { return m_path; }
    // Gives the finished file the target's name, replacing any file there in
    // one step; throws DatabaseError when that fails.
    void moveIntoPlace();
    // Gives the finished file the target's name only if nothing has it, in
    // one step, so a file that appears meanwhile is never replaced: false
    // then, and the temporary file goes with this. Throws DatabaseError when
    // the move fails otherwise.
    bool moveIntoPlaceUnlessTaken();

private:
    QString m_target;
    QString m_path;
    bool m_moved = false;
};
