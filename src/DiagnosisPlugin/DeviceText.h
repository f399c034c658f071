// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <cstring>

// Text from a fixed-size device field: up to the first NUL, or the whole field when a faulty
// device filled it without one. Never reads past the field.
namespace DeviceText {

inline int length(const char *field, std::size_t size)
{
    const void *nul = std::memchr(field, '\0', size);
    return int(nul ? static_cast<const char *>(nul) - field : static_cast<std::ptrdiff_t>(size));
}

inline QString ascii(const char *field, std::size_t size)
{
    return QString::fromLatin1(field, length(field, size));
}

template <std::size_t N>
inline QString ascii(const char (&field)[N])
{
    return ascii(field, N);
}

inline QString local8Bit(const char *field, std::size_t size)
{
    return QString::fromLocal8Bit(field, length(field, size));
}

template <std::size_t N>
inline QString local8Bit(const char (&field)[N])
{
    return local8Bit(field, N);
}

// UTF-16 text of at most `capacity` code units.
inline QString utf16(const unsigned short *field, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && field[n] != 0)
        ++n;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(field), int(n));
}

}
