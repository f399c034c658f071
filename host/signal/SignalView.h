// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalHistory.h"
#include "SignalReader.h"
#include "SignalWindow.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QGridLayout;
class QVBoxLayout;
class SignalChart;

// The live signal window: a curve per value of the current technology over the last 1, 5 or 30
// minutes, with quality bands and change marks, the current values large with their band and
// the window's min/avg/max, and the history saved as CSV or PNG. It samples the device
// library's state on a GUI timer; the live sources keep that state current on their own
// threads, so a slow modem never holds the window up.
class SignalView : public QWidget, public SignalWindow
{
    Q_OBJECT
public:
    explicit SignalView(Writer writer, QWidget *parent = nullptr);
    ~SignalView() override;

    QWidget *widget() override { return this; }
    void setSpanMinutes(int minutes) override;
    int spanMinutes() const;
    void setSampleInterval(int ms) override { m_timer.setInterval(ms); }
    // The time a sample is taken at: the wall clock unless a bench runs a faster one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const SignalHistory &history() const { return m_history; }
    // The chart of a quantity the current technology has, or null.
    SignalChart *chart(Quantity quantity) const;
    int samplesTaken() const { return m_samples; }

    // What the buttons save: the samples kept (the last 30 minutes) as CSV, the window as PNG.
    QByteArray csv() const;
    QByteArray png();
    // Writes them through the writer; false with the reason in *error.
    bool saveCsv(const QString &fileName, QString *error) const;
    bool savePng(const QString &fileName, QString *error) override;
    // Where the save buttons offer to write a file of that name: the folder of the last file
    // saved from a signal view in this run, or else the user's documents (or home) folder.
    static QString suggestedSavePath(const QString &fileName);

public slots:
    void sampleNow() override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Panel;
    void retranslate();
    void refresh();
    Panel &panel(Quantity quantity);
    QString valueText(Quantity quantity, std::optional<double> value) const;
    QString bandText(Band band) const;
    // Why a shown chart has no curve.
    QString emptyChartText(Quantity quantity) const;
    // The chart's accessible name and description: what a screen reader says of it.
    void describeForReaders(const Panel &p, Quantity quantity, std::optional<double> now, Band band);
    QString changeText(const SignalEntry &entry, const SignalSample *before) const;
    void askAndSaveCsv();
    void askAndSavePng();

    Writer m_writer;
    SignalReader m_reader;
    SignalHistory m_history;
    QTimer m_timer;
    std::function<QDateTime()> m_clock = &QDateTime::currentDateTimeUtc;
    int m_samples = 0;
    ChangeWords m_words;
    Technology m_shownTechnology = Technology::None;

    QLabel *m_network = nullptr;
    QLabel *m_spanLabel = nullptr;
    QComboBox *m_span = nullptr;
    QPushButton *m_saveCsv = nullptr;
    QPushButton *m_savePng = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_empty = nullptr;
    QGridLayout *m_panels = nullptr;
    QLabel *m_changesLabel = nullptr;
    QListWidget *m_changes = nullptr;
    QStringList m_shownChanges;
    std::map<Quantity, std::unique_ptr<Panel>> m_panelOf;
};
