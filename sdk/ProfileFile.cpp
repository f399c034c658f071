// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProfileFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemo {

namespace {

// The dotted path of the first key that one object of the JSON text gives twice, or empty.
// A JSON reader would keep one of the two silently (and Qt 5.15's loses memory for each), so a
// profile that says two things for one key is refused instead. Only looks at the structure;
// whether the text is valid JSON the parser says afterwards.
QString duplicateKey(const QByteArray &json)
{
    struct Container
    {
        bool object;
        QSet<QString> keys;
        QString lastKey;
    };
    std::vector<Container> open;
    const auto path = [&open](const QString &key) {
        QStringList parts;
        for (const Container &c : open) {
            if (c.object && &c != &open.back())
                parts << c.lastKey;
        }
        parts << key;
        return parts.join(QLatin1Char('.'));
    };
    const int size = json.size();
    for (int i = 0; i < size; ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            open.push_back({c == '{', {}, {}});
        } else if (c == '}' || c == ']') {
            if (open.empty())
                return QString();
            open.pop_back();
        } else if (c == '"') {
            int end = i + 1;
            bool escaped = false;
            for (; end < size && json.at(end) != '"'; ++end) {
                if (json.at(end) == '\\') {
                    escaped = true;
                    ++end;
                }
            }
            if (end >= size)
                return QString();
            QByteArray raw = json.mid(i + 1, end - i - 1);
            i = end;
            int next = end + 1;
            while (next < size
                   && (json.at(next) == ' ' || json.at(next) == '\t' || json.at(next) == '\n' || json.at(next) == '\r'))
                ++next;
            if (open.empty() || !open.back().object || next >= size || json.at(next) != ':')
                continue;
            // Escapes decoded by the parser itself, on a one-string array (no keys, no leak).
            QString key = QString::fromUtf8(raw);
            if (escaped) {
                const QJsonDocument one = QJsonDocument::fromJson("[\"" + raw + "\"]");
                key = one.isArray() ? one.array().at(0).toString() : key;
            }
            Container &object = open.back();
            if (object.keys.contains(key))
                return path(key);
            object.keys.insert(key);
            object.lastKey = key;
        }
    }
    return QString();
}

} // namespace

// Opened without blocking and checked on what was opened, so a node put in the file's place
// meanwhile is refused as well.
QString readProfileFile(const QString &path, QByteArray *json)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno));
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a regular file");
    else if (st.st_size > maxProfileFileSize)
        problem = QStringLiteral("%1 bytes, larger than a profile can be (at most 16 MiB)").arg(qint64(st.st_size));
    if (!problem.isEmpty()) {
        ::close(fd);
        return problem;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot read: ") + file.errorString();
    }
    // Read up to one byte past the limit: a file that grew meanwhile is still refused.
    *json = file.read(maxProfileFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read: ") + file.errorString();
    if (json->size() > maxProfileFileSize)
        return QStringLiteral("larger than a profile can be (at most 16 MiB)");
    return QString();
}

QString parseProfileText(const QByteArray &json, QJsonObject *profile)
{
    const QString twice = duplicateKey(json);
    if (!twice.isEmpty())
        return twice + QStringLiteral(": given twice");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    if (!document.isObject())
        return QStringLiteral("expected a JSON object");
    *profile = document.object();
    return QString();
}

} // namespace Zemo
