// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <FileDialogAnswerer.h>
#include <TestFiles.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The file-dialog answerer against Qt's own save dialog, opened the ways the host and the
// tests open it.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so a file
    // written by one row cannot cause an overwrite question in the next.
    void init();
    void cleanup();

    void answersSaveDialog_data();
    void answersSaveDialog();
    void answersEachDialogOnce();
    void answersBeforeAnyTimer();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The wildcard stands where a file name would, so the dialog opens in the temporary directory
    // with "*.txt" as its initial name. answersSaveDialog() checks both halves through directory()
    // and initialFileName().
    QString startPath() const { return m_dir->path() + QStringLiteral("/*.txt"); }

    // Owned for one case: init() makes a new directory and cleanup() drops it, which deletes it
    // from disk. path() and startPath() dereference it and so are valid only in between.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

enum class Opening {
    AfterAnswerer, // the usual case: the answerer waits, then Save is pressed
    Late,          // the dialog comes from the event loop a while after the answerer
    AlreadyOpen,   // the dialog was open before the answerer existed
};

const QString filter = QStringLiteral("Text Files (*.txt)");

}

// QTest::addColumn and QFETCH carry values through the meta-type system, so both enums must be
// declared to it before the data function uses them.
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(FileDialogAnswerer::Answer)

void tst_Dialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Dialogs::cleanup()
{
    // Nothing may be left open for the next case.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // A check that fails returns from its test early and may leave a dialog showing. Rejecting it
    // here, before the directory goes, ends it as a cancel.
    for (QWidget *window : windows) {
        if (qobject_cast<QDialog *>(window) && window->isVisible())
            static_cast<QDialog *>(window)->reject();
    }
    m_dir.reset();
}

// clang-format off
void tst_Dialogs::answersSaveDialog_data()
{
    // The values in a row are streamed in the order of these columns, and QFETCH looks them up by
    // these names, so a change here has to be repeated in both places.
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<FileDialogAnswerer::Answer>("answer");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("expectSelected");
    QTest::addColumn<int>("expectQuestions");

    const auto accept = FileDialogAnswerer::Answer::Accept;
    const auto cancel = FileDialogAnswerer::Answer::Cancel;
    QTest::newRow("opened at once, new file") << Opening::AfterAnswerer << accept << false << true << 0;
    QTest::newRow("opened at once, existing file replaced") << Opening::AfterAnswerer << accept << true << true << 1;
    QTest::newRow("opened at once, cancelled") << Opening::AfterAnswerer << cancel << false << false << 0;
    QTest::newRow("opened late, new file") << Opening::Late << accept << false << true << 0;
    QTest::newRow("opened late, existing file replaced") << Opening::Late << accept << true << true << 1;
    // The file exists here, yet no question is expected: the overwrite question belongs to Save,
    // and Cancel never reaches it. Compare the accepting row above, with the same file and one
    // question.
    QTest::newRow("opened late, cancelled") << Opening::Late << cancel << true << false << 0;
    QTest::newRow("open before the answerer, new file") << Opening::AlreadyOpen << accept << false << true << 0;
    QTest::newRow("open before the answerer, existing file replaced")
        << Opening::AlreadyOpen << accept << true << true << 1;
}
// clang-format on

void tst_Dialogs::answersSaveDialog()
{
    QFETCH(Opening, opening);
    QFETCH(FileDialogAnswerer::Answer, answer);
    QFETCH(bool, fileExists);
    QFETCH(bool, expectSelected);
    QFETCH(int, expectQuestions);

    const QString target = path(QStringLiteral("diagnostics.txt"));
    const QByteArray before("an earlier export\n");
    if (fileExists)
        QVERIFY(writeFileBytes(target, before));

    QString chosen;
    bool finished = false;
    std::unique_ptr<FileDialogAnswerer> answerer;
    // Constructed for every row but shown only for AlreadyOpen. It is declared outside the switch
    // so that it outlives the wait and the lambda that refers to it.
    QFileDialog openDialog(nullptr, QString(), startPath(), filter);
    switch (opening) {
    case Opening::AfterAnswerer:
        // The answerer has to exist first: getSaveFileName() blocks in its own event loop until
        // the dialog closes, so nothing after it could answer.
        answerer = std::make_unique<FileDialogAnswerer>(target, answer);
        chosen = QFileDialog::getSaveFileName(nullptr, QString(), startPath(), filter);
        finished = true;
        break;
    case Opening::Late:
        answerer = std::make_unique<FileDialogAnswerer>(target, answer);
        QTimer::singleShot(300, this, [&] {
            chosen = QFileDialog::getSaveFileName(nullptr, QString(), startPath(), filter);
            finished = true;
        });
        // The wait runs the event loop, which fires the single shot; the dialog then opens and is
        // answered inside this wait.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        break;
    case Opening::AlreadyOpen:
        openDialog.setAcceptMode(QFileDialog::AcceptSave);
        // On a cancel chosen stays empty, just as getSaveFileName() returns an empty string, so
        // the checks after the switch serve all three openings.
        connect(&openDialog, &QDialog::finished, this, [&](int result) {
            if (result == QDialog::Accepted && openDialog.selectedFiles().size() == 1)
                chosen = openDialog.selectedFiles().constFirst();
            finished = true;
        });
        // open() returns at once, unlike the static call, which leaves room to create the answerer
        // while the dialog is already visible.
        openDialog.open();
        QTRY_VERIFY(openDialog.isVisible());
        answerer = std::make_unique<FileDialogAnswerer>(target, answer);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        break;
    }

    QVERIFY2(answerer->error().isEmpty(), qPrintable(answerer->error()));
    QCOMPARE(answerer->dialogCount(), 1);
    QCOMPARE(answerer->questionCount(), expectQuestions);
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    QCOMPARE(QFileInfo(answerer->directory()).canonicalFilePath(), QFileInfo(m_dir->path()).canonicalFilePath());
    QCOMPARE(answerer->nameFilters(), QStringList{filter});
    QCOMPARE(answerer->initialFileName(), QStringLiteral("*.txt"));
    // Absolute paths here, not canonical ones: the target need not exist, and canonicalFilePath()
    // is empty for a missing file.
    if (expectSelected)
        QCOMPARE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    else
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
    // The dialog only chooses the name: the file is as it was.
    QCOMPARE(readFileBytes(target), fileExists ? before : QByteArray("<unreadable>"));
}

// Two Saves in a row with one answerer: each dialog is answered once, with its own question.
void tst_Dialogs::answersEachDialogOnce()
{
    const QString target = path(QStringLiteral("twice.txt"));
    FileDialogAnswerer answerer(target);
    const QString first = QFileDialog::getSaveFileName(nullptr, QString(), startPath(), filter);
    // The dialog creates no file itself, so the test writes it between the two Saves. The first
    // Save finds no file and asks nothing, the second asks once: two dialogs, one question.
    QVERIFY(writeFileBytes(target, "first\n"));
    const QString second = QFileDialog::getSaveFileName(nullptr, QString(), startPath(), filter);

    QVERIFY2(answerer.error().isEmpty(), qPrintable(answerer.error()));
    QCOMPARE(QFileInfo(first).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(QFileInfo(second).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(answerer.dialogCount(), 2);
    QCOMPARE(answerer.questionCount(), 1);
}

// The answer follows the dialog's show event, not a timer that looks for open dialogs: handing
// out the events posted so far, and running no timer at all, is enough to close it.
void tst_Dialogs::answersBeforeAnyTimer()
{
    const QString target = path(QStringLiteral("at-once.txt"));
    FileDialogAnswerer answerer(target);
    QFileDialog dialog(nullptr, QString(), startPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The spy is attached before open() so that it records the closing whenever it comes.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();
    QVERIFY(dialog.isVisible());
    // Checked with no event processing since open(), so the dialog must have been counted while it
    // was being shown.
    QCOMPARE(answerer.dialogCount(), 1);

    // Delivers the queued events without entering an event loop, so no timer can fire. An answerer
    // that polled would leave the dialog visible and fail the checks below.
    QCoreApplication::sendPostedEvents();
    QVERIFY2(answerer.error().isEmpty(), qPrintable(answerer.error()));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.count(), 1);
    // The first argument of the first recorded signal is the dialog's result code.
    QCOMPARE(finished.constFirst().constFirst().toInt(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath(), QFileInfo(target).absoluteFilePath());
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
