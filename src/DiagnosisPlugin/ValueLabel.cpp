// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueLabel.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

// The accessible side of a value label: its name is what accessibleText() says, read when the
// screen reader asks, so a value set later (Refresh, a page opened) needs no update here.
class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(ValueLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text kind) const override
    {
        auto *label = static_cast<ValueLabel *>(widget());
        switch (kind) {
        case QAccessible::Name:
            return label->accessibleName().isEmpty() ? label->accessibleText() : label->accessibleName();
        case QAccessible::Value:
            return label->text();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface *valueLabelAccessible(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<ValueLabel *>(object))
        return new ValueLabelAccessible(label);
    return nullptr;
}

// The factory lives in the plug-in's code: it is installed while a value label exists and
// removed with the last one, before the host can unload the plug-in.
int labelsAlive = 0;

}

ValueLabel::ValueLabel(QWidget *parent)
    : QLabel(parent)
{
    if (labelsAlive++ == 0)
        QAccessible::installFactory(valueLabelAccessible);
    // Device text is plain text; a '<' in it must not turn the value into markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A selectable label takes the focus only by a click; the keyboard's Tab must reach it too.
    setFocusPolicy(Qt::StrongFocus);
}

ValueLabel::~ValueLabel()
{
    if (--labelsAlive == 0)
        QAccessible::removeFactory(valueLabelAccessible);
}

void ValueLabel::setCaption(QLabel *caption, const QString &unit)
{
    m_caption = caption;
    m_unit = unit;
    if (caption)
        caption->setBuddy(this);
}

QString ValueLabel::accessibleText() const
{
    QString caption = m_caption ? m_caption->text() : QString();
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    const QString value = text().simplified();
    bool number = false;
    value.toDouble(&number);
    const QString said = number && !m_unit.isEmpty() ? value + QLatin1Char(' ') + m_unit : value;
    if (caption.isEmpty())
        return said;
    return said.isEmpty() ? caption : caption + QLatin1Char(' ') + said;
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
