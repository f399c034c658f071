// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosticsConfigParse.h"
#include "NetworkRows.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

// The pages of the tabbed dialog and the row labels on each, by object name, recorded as they
// are created so that a fill finds every row in constant time. A lookup answers what findChild
// would: an entry whose widget is gone, renamed or no longer under the page is looked up again
// with findChild.
class PageLabelIndex
{
public:
    void clear();

    // The first page (label) of a name is the one findChild finds; later ones are not recorded.
    void addPage(QWidget *page);
    void addLabel(QWidget *page, QLabel *label);
    QWidget *page(QWidget *tabWidget, const QString &objectName);
    QLabel *label(QWidget *page, const QString &objectName);

    // The rows the Network status rebuild installed on a page: the layout, the item list they
    // were built from (a shared copy: any change to the list detaches it), the network they
    // were built for and the labels it hid.
    struct Rows
    {
        QPointer<QLayout> layout;
        QList<DiagItemInfo> items;
        NetworkRows::Network network;
        int layoutItems = 0;
        QList<QPointer<QLabel>> hidden;
    };
    void setRows(QWidget *page, const Rows &rows);
    void forgetRows(QWidget *page);
    // Whether the page still holds, unchanged, the rows built from these items for the network.
    bool holdsRows(QWidget *page, const QList<DiagItemInfo> &items, const NetworkRows::Network &network) const;

private:
    QHash<QString, QPointer<QWidget>> m_pages;
    QHash<const QWidget *, QHash<QString, QPointer<QLabel>>> m_labels;
    QHash<const QWidget *, Rows> m_rows;
};
