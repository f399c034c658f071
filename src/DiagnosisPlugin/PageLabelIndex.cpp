// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageLabelIndex.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

// Remembers pages and labels by object name, and checks each remembered widget before handing it
// out, falling back to a search of the widget tree that also renews the entry. Separately, it
// keeps a record of the rows installed on a page, so that holdsRows() can tell whether they still
// stand.
template <typename Widget>
bool stillThere(const QPointer<Widget> &widget, const QWidget *under, const QString &objectName)
{
    return widget && widget->objectName() == objectName && under->isAncestorOf(widget);
}

}

void PageLabelIndex::clear()
{
    m_pages.clear();
    m_labels.clear();
    m_rows.clear();
}

void PageLabelIndex::addPage(QWidget *page)
{
    if (!m_pages.contains(page->objectName()))
        m_pages.insert(page->objectName(), page);
}

void PageLabelIndex::addLabel(QWidget *page, QLabel *label)
{
    QHash<QString, QPointer<QLabel>> &labels = m_labels[page];
    if (!labels.contains(label->objectName()))
        labels.insert(label->objectName(), label);
}

QWidget *PageLabelIndex::page(QWidget *tabWidget, const QString &objectName)
{
    const QPointer<QWidget> known = m_pages.value(objectName);
    if (stillThere(known, tabWidget, objectName))
        return known;
    // This overwrites a stale entry, which addPage() would have left in place. A miss is not
    // recorded, so an absent page is searched for each time.
    QWidget *found = tabWidget->findChild<QWidget *>(objectName);
    if (found)
        m_pages.insert(objectName, found);
    return found;
}

QLabel *PageLabelIndex::label(QWidget *page, const QString &objectName)
{
    // The key is only an address. If a new page reuses that of a destroyed one, the old entries
    // fail stillThere() and are looked up again.
    QHash<QString, QPointer<QLabel>> &labels = m_labels[page];
    const QPointer<QLabel> known = labels.value(objectName);
    if (stillThere(known, page, objectName))
        return known;
    QLabel *found = page->findChild<QLabel *>(objectName);
    if (found)
        labels.insert(objectName, found);
    return found;
}

void PageLabelIndex::setRows(QWidget *page, const Rows &rows)
{
    m_rows.insert(page, rows);
}

void PageLabelIndex::forgetRows(QWidget *page)
{
    m_rows.remove(page);
}

bool PageLabelIndex::holdsRows(QWidget *page, const QList<DiagItemInfo> &items,
                               const NetworkRows::Network &network) const
{
    const auto it = m_rows.constFind(page);
    if (it == m_rows.constEnd())
        return false;
    // The list test compares storage, not contents: an equal list built separately counts as
    // changed. With 6 layout items recorded, deleting one label leaves 5 and the answer is false.
    const Rows &rows = it.value();
    // A label destroyed or moved away leaves the layout (its count drops); one of the hidden
    // labels is checked by itself.
    if (!rows.layout || page->layout() != rows.layout || rows.layout->count() != rows.layoutItems
        || rows.network != network || !items.isSharedWith(rows.items))
        return false;
    for (const QPointer<QLabel> &label : rows.hidden) {
        if (!label || !label->isHidden() || !page->isAncestorOf(label))
            return false;
    }
    return true;
}
