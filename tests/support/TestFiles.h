#pragma once

// Small file helpers for the tests that write and compare exports.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

// The file's bytes, or "<unreadable>" so that a missing file never equals an expected empty one.
QByteArray readFileBytes(const QString &path);
// Writes the bytes (creating missing parent folders); true when all of them reached the file.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// Lowers the largest file size this process may write while it lives: a write past it fails
// (EFBIG), as on a full disk. SIGXFSZ is ignored meanwhile so the write fails instead of the
// process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
