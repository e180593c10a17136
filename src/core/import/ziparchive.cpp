/*
 * Bridges minizip's C file callbacks to a QIODevice and steers minizip's single "current entry".
 * The constructor fills the callback table and opens the archive; openEntry(), read() and
 * closeEntry() then work on the entry that minizip has selected. m_entryOpen records whether one
 * is open, and read() refuses without it.
 */
#include "core/import/ziparchive.h"

#include <QIODevice>

#include <minizip/unzip.h>

namespace {
QIODevice *deviceOf(voidpf opaque)
{
    return static_cast<QIODevice *>(opaque);
}
} // namespace

ZipArchive::ZipArchive(QIODevice *device)
{
    // minizip's file functions over the device, which comes as `opaque`.
    zlib_filefunc64_def functions{};
    // The device itself serves as the stream handle; being non-null, it tells minizip that the
    // open succeeded.
    functions.zopen64_file = [](voidpf opaque, const void *, int) { return opaque; };
    functions.zread_file = [](voidpf opaque, voidpf, void *buffer, uLong size) -> uLong {
        const qint64 got = deviceOf(opaque)->read(static_cast<char *>(buffer), qint64(size));
        return got < 0 ? 0 : uLong(got);
    };
    functions.zwrite_file = [](voidpf, voidpf, const void *, uLong) -> uLong { return 0; }; // read only
    functions.ztell64_file = [](voidpf opaque, voidpf) { return ZPOS64_T(deviceOf(opaque)->pos()); };
    functions.zseek64_file = [](voidpf opaque, voidpf, ZPOS64_T offset, int origin) -> long {
        // The sum is signed so that a target before the start is refused. On a 1000-byte device,
        // SEEK_END with offset 0 gives 1000.
        QIODevice *device = deviceOf(opaque);
        qint64 to = qint64(offset);
        if (origin == ZLIB_FILEFUNC_SEEK_CUR)
            to += device->pos();
        else if (origin == ZLIB_FILEFUNC_SEEK_END)
            to += device->size();
        return to >= 0 && device->seek(to) ? 0 : -1;
    };
    functions.zclose_file = [](voidpf, voidpf) { return 0; }; // the device is the caller's
    functions.zerror_file = [](voidpf, voidpf) { return 0; };
    functions.opaque = device;
    m_zip = unzOpen2_64(device, &functions);
}

ZipArchive::~ZipArchive()
{
    if (!m_zip)
        return;
    if (m_entryOpen)
        unzCloseCurrentFile(m_zip);
    unzClose(m_zip);
}

bool ZipArchive::openEntry(const QString &name, bool *exists)
{
    if (exists)
        *exists = false;
    if (!m_zip)
        return false;
    if (m_entryOpen)
        closeEntry();
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 2 /* ignore the case of letters */) != UNZ_OK)
        return false;
    if (exists)
        *exists = true;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return false;
    m_entryOpen = true;
    m_entrySize = qint64(info.uncompressed_size);
    return true;
}

qint64 ZipArchive::read(char *data, qint64 size)
{
    if (!m_entryOpen)
        return -1;
    // The cap lets the size fit unsigned and the count fit int: a request for 2 GiB yields at most
    // 1 GiB, so callers must loop until 0.
    const int got = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(size, 1 << 30)));
    return got < 0 ? -1 : got;
}

bool ZipArchive::closeEntry()
{
    if (!m_entryOpen)
        return true;
    // Cleared before the close, so a checksum failure does not lead the destructor to close the
    // entry again.
    m_entryOpen = false;
    return unzCloseCurrentFile(m_zip) == UNZ_OK;
}
