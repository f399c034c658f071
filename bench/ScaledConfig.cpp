// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScaledConfig.h"

#include <QRegularExpression>
#include <QStringList>

// Rewrites one tab of the configuration as text, without an XML parser. It finds the tab's body,
// collects its item elements, cuts or extends that list to the wanted length and puts it back in
// place of the old body. Everything outside that body stays as it was.
QByteArray scaledConfig(const QByteArray &shipped, const QString &tabName, int rows, QString *error)
{
    if (rows < 1) {
        *error = QStringLiteral("a tab needs at least one row");
        return {};
    }
    const QString text = QString::fromUtf8(shipped);
    // The body match is lazy, so it ends at the first closing tag and does not run into the next
    // tab. The name is escaped to be matched literally.
    const QRegularExpression tabPattern(
        QStringLiteral("(<tab name=\"%1\"[^>]*>)(.*?)(</tab>)").arg(QRegularExpression::escape(tabName)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch tab = tabPattern.match(text);
    if (!tab.hasMatch()) {
        *error = QStringLiteral("the configuration has no tab \"%1\"").arg(tabName);
        return {};
    }
    // Matches only self-closing items with name and resourceID first, in this order. Anything else
    // in the body is dropped when the body is replaced.
    const QRegularExpression itemPattern(QStringLiteral("<item name=\"([^\"]*)\" resourceID=\"([^\"]*)\"[^>]*/>"));
    QStringList items;
    QStringList captions;
    QRegularExpressionMatchIterator it = itemPattern.globalMatch(tab.captured(2));
    while (it.hasNext()) {
        const QRegularExpressionMatch item = it.next();
        items << item.captured(0);
        captions << item.captured(2);
    }
    if (items.isEmpty()) {
        *error = QStringLiteral("the tab \"%1\" has no rows to copy").arg(tabName);
        return {};
    }
    while (items.size() > rows)
        items.removeLast();
    // With 3 shipped rows and 5 wanted, this adds "Bench row 4" with the first caption and "Bench
    // row 5" with the second.
    for (int i = items.size(); i < rows; ++i)
        items << QStringLiteral("<item name=\"Bench row %1\" resourceID=\"%2\" show=\"true\"/>")
                     .arg(i + 1)
                     .arg(captions.at(i % captions.size()));

    QString body = QStringLiteral("\n");
    for (const QString &item : qAsConst(items))
        body += QStringLiteral("    ") + item + QLatin1Char('\n');
    body += QStringLiteral("  ");
    QString result = text;
    // The offsets were found in text, so they hold only while result is still an unchanged copy of
    // it.
    result.replace(tab.capturedStart(2), tab.capturedLength(2), body);
    return result.toUtf8();
}
