// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProfileSchema.h"

#include <QJsonObject>
#include <QJsonValue>

#include <initializer_list>

namespace Zemo {

// A profile entry of one function as the device call sees it. Every output goes through the
// field's declared type and size, so nothing is written beyond the caller's object.
class Answer
{
public:
    Answer(const Schema::FunctionLayout &layout, const QJsonObject &entry)
        : m_layout(layout)
        , m_entry(entry)
    {}

    bool has(const char *field) const;
    QJsonValue value(const char *field) const;
    // Writes the field as its type says (text cut to its field size, integers in their width);
    // an absent field writes nothing.
    void put(const char *field, void *dest) const;
    // A text field written into at most capacity bytes (the caller tells the size).
    void putText(const char *field, char *dest, int capacity) const;
    // An array field, one integer per destination.
    void putInts(const char *field, std::initializer_list<int *> dests) const;
    // A field mapping storages ("1", "2") to an integer or an array of integers; false when the
    // storage is not listed (nothing written).
    bool putStorage(const char *field, int storage, std::initializer_list<int *> dests) const;
    // A UTF-16 text of at most capacity code units, the terminating zero included.
    void putUtf16(const char *field, unsigned short *dest, int capacity) const;

private:
    const Schema::FunctionLayout &m_layout;
    const QJsonObject &m_entry;
};

} // namespace Zemo
