// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

// The value label of a row in both dialogs. text() is always the whole value (Refresh, the
// export and the host read it there); a value that does not fit the label is drawn cut with
// "…" and given whole in the tooltip. The value can be selected with the mouse and the keyboard
// and copied; reached by Tab it is selected whole. A screen reader hears it as its caption, value
// and unit ("RSRP -95 dBm"), the caption being its label (buddy, "labelled by").
class ValueLabel : public QLabel
{
    Q_OBJECT
    // What the label draws: the text, or its cut form ending in "…".
    Q_PROPERTY(QString displayedText READ displayedText)
    Q_PROPERTY(bool elided READ isElided)

public:
    explicit ValueLabel(QWidget *parent);
    ~ValueLabel() override;

    // The row's caption and the unit of a bare number (see rowUnit()).
    void setCaption(QLabel *caption, const QString &unit);
    // What a screen reader is told: caption, value and unit; the caption alone while there is
    // no value yet.
    QString accessibleText() const;

    QString displayedText() const;
    bool isElided() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The lines drawn when the text does not fit; empty when it does.
    QStringList elidedLines() const;
    void updateToolTip();

    QPointer<QLabel> m_caption;
    QString m_unit;
};
