#pragma once

#include <QString>

class QIODevice;

// A ZIP archive read from a device with zlib's minizip, the library
// libxlsxwriter writes workbooks with. One entry is open at a time; it is
// inflated as it is read, so nothing is unpacked to disk or held whole.
//
// (QuaZip cannot be used beside libxlsxwriter: it carries its own copy of
// minizip under the same symbol names, and in one process the two libraries
// end up calling each other's copy.)
class ZipArchive {
public:
    // Reads `device`, open for reading, left to the caller.
    explicit ZipArchive(QIODevice *device);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the device holds no readable archive (not a ZIP file, or
    // one cut short: its directory is at the end).
    bool isOpen() const { return m_zip != nullptr; }

    // Opens the entry `name` (ASCII letters in either case). Returns false
    // when there is none, or it cannot be inflated (an unknown compression
    // method, a damaged header); `exists` tells the two apart.
    bool openEntry(const QString &name, bool *exists = nullptr);
    // The entry's size once inflated, as its header gives it.
    qint64 entrySize() const { return m_entrySize; }
    // Up to `size` bytes of the open entry; 0 at its end, -1 when its data
    // are damaged.
    qint64 read(char *data, qint64 size);
    // Closes the open entry; false when it was read to the end and its
    // checksum does not match.
    bool closeEntry();

private:
    void *m_zip = nullptr;
    bool m_entryOpen = false;
    qint64 m_entrySize = 0;
};
