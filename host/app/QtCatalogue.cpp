// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QtCatalogue.h"

#include <QtCompat.h>

#include <QCoreApplication>

namespace QtCatalogue {

QString directory()
{
    return QtCompat::translationsPath();
}

std::unique_ptr<QTranslator> install(const QString &language)
{
    // qtbase holds the widgets' texts; the qt_ meta catalogue would pull in modules the host
    // does not use.
    auto translator = std::make_unique<QTranslator>();
    if (language.isEmpty() || !translator->load(QStringLiteral("qtbase_") + language, directory())
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace QtCatalogue
