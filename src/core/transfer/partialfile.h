#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// A file being written beside its target under a hidden temporary name of its
// own (".tenkaro-<16 hex digits>-NAME.partial", NAME cut when long), made when
// this is: two writers of the same target never share one. Unless it is
// moved into place, it is removed when this goes, with any journal the engine
// left beside it, so a cancelled or failed write leaves nothing behind.
//
// A target that is a symbolic link is written through, as editors do: the
// file the link leads to (through any chain of links, relative ones taken
// from the link's folder) is replaced and the link stays.
//
// While this lives it holds a lock on its temporary file, so that a file of
// the same kind that nobody holds can be told for what it is: left behind by
// a program that was killed. Making one first clears such leftovers from the
// target's folder (removeLeftovers).
class PartialFile {
public:
    enum class Access {
        // What the target had when it is replaced, else whatever the user's
        // file-creation mask gives a new file.
        Usual,
        // Readable and writable by the owner alone (0600), created so before
        // anything is written: for copies of the directory.
        OwnerOnly,
    };
    // Throws DatabaseError (Kind::Write, naming `target` as given, with errno)
    // when no temporary file can be made beside it; so do write() and the
    // moves below when they fail.
    explicit PartialFile(const QString &target, Access access = Access::Usual);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    const QString &path() const { return m_path; }
    // Appends `bytes` to the temporary file, unbuffered.
    void write(QByteArrayView bytes);
    // Gives the finished file the target's name, replacing any file there in
    // one step, once its content is on the disk; throws DatabaseError when
    // that fails.
    void moveIntoPlace();
    // Gives the finished file the target's name only if nothing has it, in
    // one step, so a file that appears meanwhile is never replaced: false
    // then, and the temporary file goes with this. Throws DatabaseError when
    // the move fails otherwise.
    bool moveIntoPlaceUnlessTaken();

    // Removes from `folder` the temporary files of this kind (and the
    // engine's journals beside them) that a killed program left: named
    // exactly as this names them (a name merely ending in ".partial" is the
    // user's), plain files of this user's, last changed before this process
    // started and locked by no one. Nothing else is touched.
    static void removeLeftovers(const QString &folder);
    // When this process started.
    static QDateTime processStart();

private:
    void finish();

    QString m_shownTarget;
    QString m_target;
    QString m_path;
    int m_fd = -1;
    int m_targetMode = -1;
    bool m_moved = false;
};
