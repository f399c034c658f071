// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueLabel.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

ValueLabel::ValueLabel(QWidget *parent)
    : QLabel(parent)
{
    // Device text is plain text; a '<' in it must not turn the value into markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A selectable label takes the focus only by a click; the keyboard's Tab must reach it too.
    setFocusPolicy(Qt::StrongFocus);
}

void ValueLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // Reached by the keyboard: the whole value is selected, so Ctrl+C copies it at once.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        setSelection(0, text().size());
        break;
    default:
        break;
    }
}

QStringList ValueLabel::elidedLines() const
{
    const QString value = text();
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    if (value.isEmpty() || area.width() <= 0)
        return {};
    const QFontMetrics metrics(font());
    const int flags = wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, value);
    // Heights count in whole lines: a row a pixel short of a line still shows one.
    const int lineCount = wordWrap() ? qMax(1, qRound(area.height() / qreal(metrics.lineSpacing()))) : 1;
    const int linesNeeded = qMax(1, qRound(needed.height() / qreal(metrics.lineSpacing())));
    if (needed.width() <= area.width() && linesNeeded <= lineCount)
        return {};

    QStringList lines;
    QTextLayout layout(value, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < lineCount - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        lines.append(value.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    int consumed = 0;
    for (int i = 0; i < layout.lineCount() && i < lines.size(); ++i)
        consumed = layout.lineAt(i).textStart() + layout.lineAt(i).textLength();
    const QString rest = value.mid(consumed).simplified();
    lines.append(metrics.elidedText(rest, Qt::ElideRight, area.width()));
    return lines;
}

QString ValueLabel::displayedText() const
{
    const QStringList lines = elidedLines();
    return lines.isEmpty() ? text() : lines.join(QLatin1Char('\n'));
}

bool ValueLabel::isElided() const
{
    return !elidedLines().isEmpty();
}

void ValueLabel::updateToolTip()
{
    const QString tip = isElided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void ValueLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ValueLabel::paintEvent(QPaintEvent *event)
{
    // A new text always comes with a repaint, so the tooltip follows it here.
    updateToolTip();
    const QStringList lines = elidedLines();
    if (lines.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const int lineHeight = fontMetrics().lineSpacing();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int top = area.top();
    if (align & Qt::AlignVCenter)
        top += (area.height() - lineHeight * lines.size()) / 2;
    else if (align & Qt::AlignBottom)
        top += area.height() - lineHeight * lines.size();
    for (const QString &line : lines) {
        const QRect lineArea(area.left(), top, area.width(), lineHeight);
        style()->drawItemText(&painter, lineArea, int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, palette(),
                              isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}
