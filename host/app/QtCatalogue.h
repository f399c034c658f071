// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

// Qt's own texts (the file dialog, the message boxes' standard buttons, "Show Details...") in
// the user's language, from the catalogue of the Qt the host runs on.
namespace QtCatalogue {

// Where the catalogue for the language would be ("de_AT" falls back to "de").
QString directory();

// Loads Qt's catalogue for the language and installs it on the application; null when Qt has
// none for it (English needs none). The application keeps using it while it is alive.
std::unique_ptr<QTranslator> install(const QString &language);

} // namespace QtCatalogue
