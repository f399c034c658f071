// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Change.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTranslator>

namespace {
// The catalogue installTranslation() put on the application (owned by the application object).
QPointer<QTranslator> installedTranslator;
}

QString Change::tr(const QString &key, const QString &context)
{
    if (key.isEmpty())
        return QString();
    const QByteArray contextUtf8 = context.toUtf8();
    const QByteArray keyUtf8 = key.toUtf8();
    const QString text = QCoreApplication::translate(contextUtf8.constData(), keyUtf8.constData());
    // translate() hands back the source text when no translator knows it, so getting exactly the
    // key back means "no translation" (a translation identical to its key counts as none, too).
    return text == key ? QString() : text;
}

bool Change::installTranslation(const QString &dir, const QString &catalog, const QString &language)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // QTranslator::load() would fall back to shorter names ("catalog.qm"); only the exact file counts.
    const QString fileName = catalog + QLatin1Char('_') + language + QStringLiteral(".qm");
    const QFileInfo file(QDir(dir).filePath(fileName));
    if (!file.isFile())
        return false;

    auto *translator = new QTranslator(app);
    if (!translator->load(file.absoluteFilePath()) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    if (installedTranslator) {
        QCoreApplication::removeTranslator(installedTranslator);
        delete installedTranslator;
    }
    installedTranslator = translator;
    return true;
}

void Change::removeTranslation()
{
    if (!installedTranslator)
        return;
    QCoreApplication::removeTranslator(installedTranslator);
    delete installedTranslator;
}
