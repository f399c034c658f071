// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QtCatalogue.h>

#include <CommonUtils.h>
#include <ProgramRun.h>
#include <TestSupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A text as a person reads it: without the mnemonic's ampersand.
QString shown(QString text)
{
    // "&Speichern" becomes "Speichern". Every ampersand goes, which suits the texts compared here.
    return text.remove(QLatin1Char('&'));
}

// Runs `look` on the first visible window of the class once it is up (inside a nested exec),
// then closes it with `close`.
template <typename Window>
void whenShown(std::function<void(Window *)> look, std::function<void(Window *)> close)
{
    // The call returns at once and the timer does the waiting. The caller then opens a dialog that
    // blocks in its own event loop, and that loop is what lets the timer fire every 10 ms.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, look, close] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *wanted = qobject_cast<Window *>(window);
            if (wanted && wanted->isVisible()) {
                // Stopped before `look` runs, because `look` may open a nested event loop of its
                // own, as in replaceQuestion(). A running timer would fire again in there and
                // handle the same window twice.
                timer->stop();
                // The code runs inside the timer's own signal, so the timer must not be deleted
                // directly.
                timer->deleteLater();
                look(wanted);
                close(wanted);
                // Leaves after one window: `close` may have destroyed widgets that are still in
                // the list.
                return;
            }
        }
    });
    timer->start();
}

QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    // A missing label gives a readable marker instead of a crash, so the comparison shows which
    // one was not found.
    return label ? shown(label->text()) : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

} // namespace

class tst_QtTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void catalogueFound_data();
    void catalogueFound();
    void hostLoadsCatalogue_data();
    void hostLoadsCatalogue();
    void saveDialog_data();
    void saveDialog();
    void replaceQuestion_data();
    void replaceQuestion();
    void detailsButton_data();
    void detailsButton();

private:
    // Holds the installed translator, or null when there is no catalogue for the language. A
    // QTranslator leaves the application when it is destroyed, so resetting this restores Qt's
    // English texts.
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_QtTexts::initTestCase()
{
    // The file dialog keeps its history in the user's settings: not in the real home's.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Has to be set before the first file dialog is created, because Qt's settings look up the
    // configuration directory when they are first used.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
}

void tst_QtTexts::cleanup()
{
    // Without this the German texts of one row would still be in place for the next.
    m_qt.reset();
}

// clang-format off
void tst_QtTexts::catalogueFound_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("found");

    QTest::newRow("de") << "de" << true;
    // A country variant without a catalogue of its own must end up with the one of the plain
    // language.
    QTest::newRow("de_AT, falls back to de") << "de_AT" << true;
    // No catalogue is expected here: the texts are English in the source, so a null result is
    // right and not an error.
    QTest::newRow("en, Qt's own language") << "en" << false;
    QTest::newRow("none") << "" << false;
}
// clang-format on

void tst_QtTexts::catalogueFound()
{
    QFETCH(QString, language);
    QFETCH(bool, found);
    // Checked first, so that a Qt installation without translations is reported as such and not as
    // a fault in the language lookup.
    QVERIFY2(QFile::exists(QtCatalogue::directory() + QStringLiteral("/qtbase_de.qm")),
             qPrintable(QStringLiteral("no qtbase_de.qm in %1").arg(QtCatalogue::directory())));
    m_qt = QtCatalogue::install(language);
    QCOMPARE(m_qt != nullptr, found);
}

// clang-format off
void tst_QtTexts::hostLoadsCatalogue_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");

    QTest::newRow("--lang de") << "de" << "Qt translation qtbase_de";
    QTest::newRow("--lang en") << "en" << "no Qt translation qtbase_en";
}
// clang-format on

// The host itself puts Qt's catalogue beside its own, from where this Qt keeps it.
void tst_QtTexts::hostLoadsCatalogue()
{
    QFETCH(QString, language);
    QFETCH(QString, said);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removes the display variables and the user's language choices. What the host says then
    // depends on --lang and the locale set below, not on the machine.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LANG", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Home, settings and runtime directory all point into the temporary directory, so the child
    // process leaves the user's files alone.
    env.insert(QStringLiteral("HOME"), work.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // The host reports the catalogue on an info line of this logging category. The rule switches
    // the line on, and the check below looks for it in the error output.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    const ProgramRun run = runProgram(buildBaseDir() + QStringLiteral("/bin/diagnosis-host"),
                                      {QStringLiteral("--lang"), language, QStringLiteral("--export"),
                                       work.filePath(QStringLiteral("out.txt"))},
                                      env);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    const QStringList lines = QString::fromLocal8Bit(run.err).split(QLatin1Char('\n'));
    // Exactly one line is required, so loading the catalogue twice fails just like not loading it.
    QVERIFY2(lines.filter(said).size() == 1, qPrintable(run.describe()));
}

// clang-format off
void tst_QtTexts::saveDialog_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("de") << "de" << "Suchen in:" << "Dateiname:" << "Dateien des Typs:" << "Speichern" << "Abbrechen";
    // Expects the same texts as "de": the full locale name must reach the same catalogue.
    QTest::newRow("de_DE") << "de_DE" << "Suchen in:" << "Dateiname:" << "Dateien des Typs:" << "Speichern" << "Abbrechen";
    QTest::newRow("en") << "en" << "Look in:" << "File name:" << "Files of type:" << "Save" << "Cancel";
}
// clang-format on

// The dialog the plug-in's Save opens (QFileDialog::getSaveFileName, Qt's own widgets here).
void tst_QtTexts::saveDialog()
{
    QFETCH(QString, language);
    m_qt = QtCatalogue::install(language);

    QStringList seen;
    // Must be set up before getSaveFileName(), which does not return until the dialog is closed.
    whenShown<QFileDialog>(
        [&seen](QFileDialog *dialog) {
            // The names here and below are the object names Qt gives the parts of its own file
            // dialog. A platform's native dialog has no such children.
            auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QAbstractButton *save = box ? box->button(QDialogButtonBox::Save) : nullptr;
            QAbstractButton *cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
            // The order in which the texts are collected is the order of the list in the final
            // comparison.
            seen << labelText(dialog, "lookInLabel") << labelText(dialog, "fileNameLabel")
                 << labelText(dialog, "fileTypeLabel") << (save ? shown(save->text()) : QStringLiteral("<no Save>"))
                 << (cancel ? shown(cancel->text()) : QStringLiteral("<no Cancel>"));
        },
        [](QFileDialog *dialog) { dialog->reject(); });
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), m_home->path() + QStringLiteral("/*.txt"),
                                                        QStringLiteral("Text (*.txt)"));
    // A rejected dialog gives an empty file name.
    QVERIFY(chosen.isEmpty());

    QFETCH(QString, lookIn);
    QFETCH(QString, fileName);
    QFETCH(QString, fileType);
    QFETCH(QString, save);
    QFETCH(QString, cancel);
    QCOMPARE(seen, QStringList({lookIn, fileName, fileType, save, cancel}));
}

// clang-format off
void tst_QtTexts::replaceQuestion_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");

    QTest::newRow("de") << "de" << "Ja" << "Nein";
    QTest::newRow("en") << "en" << "Yes" << "No";
}
// clang-format on

// Saving over an existing file: the file dialog asks with the standard Yes and No buttons.
void tst_QtTexts::replaceQuestion()
{
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    m_qt = QtCatalogue::install(language);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file must really exist, since the dialog asks its question only for a name that is
    // already taken. Its content does not matter, so it stays empty.
    const QString existing = folder.filePath(QStringLiteral("export.txt"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList seen;
    whenShown<QFileDialog>(
        [&seen](QFileDialog *dialog) {
            // The question comes up inside the dialog's accept; answer it No, then leave.
            whenShown<QMessageBox>(
                [&seen](QMessageBox *question) {
                    // Looks at Yes first and No second, to match the expected list {yes, no}.
                    for (QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No}) {
                        QAbstractButton *button = question->button(which);
                        seen << (button ? shown(button->text()) : QStringLiteral("<missing>"));
                    }
                },
                [](QMessageBox *question) { question->button(QMessageBox::No)->click(); });
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (name && box && box->button(QDialogButtonBox::Save)) {
                // A bare name is enough, because the dialog was opened in the folder that holds
                // the file.
                name->setText(QStringLiteral("export.txt"));
                // click() does not return until the question has been answered: the question
                // blocks in a nested event loop, where the inner timer set up above presses No.
                // That is why the inner wait has to be in place before the click.
                box->button(QDialogButtonBox::Save)->click();
            }
        },
        [](QFileDialog *dialog) { dialog->reject(); });
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), folder.filePath(QStringLiteral("*.txt")),
                                                        QStringLiteral("Text (*.txt)"));
    // Answering No keeps the file dialog open, and the outer `close` then rejects it, so nothing
    // is chosen.
    QVERIFY(chosen.isEmpty());
    // Had the question not come up, the list would be empty and the comparison would fail.
    QCOMPARE(seen, QStringList({yes, no}));
}

// clang-format off
void tst_QtTexts::detailsButton_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("details");

    QTest::newRow("de") << "de" << "Details einblenden...";
    QTest::newRow("en") << "en" << "Show Details...";
}
// clang-format on

// A message of the host core's with details: Qt's own button opens them.
void tst_QtTexts::detailsButton()
{
    QFETCH(QString, language);
    QFETCH(QString, details);
    m_qt = QtCatalogue::install(language);

    // ShowMessage hands the box out through this pointer and returns while it is still there, so
    // no timer is needed to reach it.
    QDialog *dialog = nullptr;
    CommonUtils::ShowMessage(QMessageBox::Information, nullptr, QStringLiteral("caption"), QStringLiteral("text"),
                             QStringLiteral("IDS_OK"), QString(), QString(), false, Qt::WindowFlags(), &dialog,
                             QString(), false, QStringLiteral("the details"));
    // Guarded, because closing the box may delete it. The cast also checks that the dialog is a
    // QMessageBox.
    QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(dialog);
    QVERIFY(box);
    QStringList actions;
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        // QMessageBox gives its details button the action role, which tells it apart from the
        // box's OK button.
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            actions << shown(button->text());
    }
    // Closed before the comparison, so that a failing check does not leave the window open for the
    // tests after it.
    box->close();
    QCOMPARE(actions, QStringList{details});
}

QTEST_MAIN(tst_QtTexts)
#include "tst_qttexts.moc"
