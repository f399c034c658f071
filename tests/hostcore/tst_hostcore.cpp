// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <Change.h>
#include <CommonUtils.h>
#include <ExtendDialog.h>
#include <SaveQuestion.h>
#include <Startup.h>

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// HOSTCORE_TEST_QM_DIR has to be defined as a string literal when this file is compiled, because
// QStringLiteral works on literals only.
const QString qmDir = QStringLiteral(HOSTCORE_TEST_QM_DIR);
// Stem of the catalogue files: an underscore, the language and ".qm" follow it, so "de" leads to
// hostcoretest_de.qm.
const QString catalog = QStringLiteral("hostcoretest");
// Translations are looked up by context and key together; the same key can have another text in
// another context, as the translate() rows show.
const QString pluginContext = QStringLiteral("DiagnosisPlugin");
// Differs from the versions written into the test settings, so a settings() row can tell the
// application's version from one read out of a file.
const QString appVersion = QStringLiteral("9.8.7-test");

// The values pass through the test tables as int and are cast back with ClosePath(path) before
// closeBy() gets them.
enum ClosePath { ByClose, ByReject, ByAccept, ByDone, ByCloseEvent, ByExecReject };

// Ends the dialog in the chosen way. Except for ByExecReject, which shows the dialog itself, the
// caller shows it first when a real close is wanted. A receiver of the close signal may delete the
// dialog during the call, so nothing here touches the pointer once the closing call has returned.
void closeBy(ExtendDialog *dialog, ClosePath path)
{
    switch (path) {
    case ByClose:
        dialog->close();
        break;
    case ByReject:
        dialog->reject();
        break;
    case ByAccept:
        dialog->accept();
        break;
    case ByDone:
        // 5 is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so this path covers a
        // result code that the other two cannot produce.
        dialog->done(5);
        break;
    case ByCloseEvent: {
        // What the window system sends for the title bar's close button.
        QCloseEvent event;
        // sendEvent() delivers at once and leaves ownership with the caller, which is why the
        // event can live on the stack; postEvent() would need one from the heap.
        QApplication::sendEvent(dialog, &event);
        break;
    }
    case ByExecReject:
        // Queued before exec(), which blocks: the timer fires in the dialog's own event loop and
        // ends it. Set after exec(), it would not be reached.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        dialog->exec();
        break;
    }
}

// Adds one row per ClosePath value. The caller must have added an int column, and no other,
// beforehand, since Qt Test checks the streamed values against the declared columns.
void addClosePathRows()
{
    QTest::newRow("close()") << int(ByClose);
    QTest::newRow("reject()") << int(ByReject);
    QTest::newRow("accept()") << int(ByAccept);
    QTest::newRow("done(5)") << int(ByDone);
    QTest::newRow("close button (QCloseEvent)") << int(ByCloseEvent);
    QTest::newRow("exec() ended by reject()") << int(ByExecReject);
}

// Adds the horizontal and vertical distance and allows 2 pixels, room for the rounding of odd
// sizes when a centre is computed. An offset of (1,1) passes, (2,1) gives 3 and fails.
bool near(const QPoint &a, const QPoint &b)
{
    return (a - b).manhattanLength() <= 2;
}

// topLevelWidgets() lists hidden windows too, so a box that was closed but not deleted still
// counts. The tests use that to detect boxes left behind.
QList<QMessageBox *> openMessageBoxes()
{
    QList<QMessageBox *> boxes;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            boxes.append(box);
    }
    return boxes;
}
}

// Which widget a dialog gets as parent: the host window, a widget inside it, or none.
using ParentChoice = std::function<QWidget *(QWidget &host, QWidget &corner)>;
// A test table stores its cells by metatype, so a std::function needs this declaration before it
// can be a column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(ParentChoice)

// Where a centred dialog ended up, and the check of one row's expectation on it.
struct Placement
{
    // moveCentre() fills this struct by position. Three members are QRects, so changing their
    // order here without changing it there would still compile and quietly compare the wrong
    // rectangles.
    QRect frame;
    QRect available;
    QRect host;
    // The host window exists even in the row without a parent, so the host rectangle alone cannot
    // tell which centre is expected.
    bool hasParent;
};
using PlacementCheck = std::function<bool(const Placement &)>;
Q_DECLARE_METATYPE(PlacementCheck)

class tst_HostCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so rows do not inherit a catalogue or a handler from one another.
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by the "_data" suffix. Renaming one of the two without
    // the other leaves the test without its rows.
    void translate_data();
    void translate();
    void switchingLanguageReplacesCatalogue();
    void unloadableCatalogueKeepsCurrent_data();
    void unloadableCatalogueKeepsCurrent();
    void translatorsInstalledByOthers();

    void settings_data();
    void settings();
    void pluginLibraryPath_data();
    void pluginLibraryPath();

    void messageGoesToHandler();
    void messageBox_data();
    void messageBox();

    void moveCentre_data();
    void moveCentre();
    void textMetrics();

    void closeEmitsOnce_data();
    void closeEmitsOnce();
    void closeOfHiddenFrameEmits();
    void reshowReArms_data();
    void reshowReArms();
    void receiverMayDeleteFrame_data();
    void receiverMayDeleteFrame();
    void frameContent();

    void containerLookup();
    void startupContainer();

    void saveQuestionThroughTheFileDialog_data();
    void saveQuestionThroughTheFileDialog();
    void saveQuestionAnswered_data();
    void saveQuestionAnswered();
};

// Runs once before the tests; if it fails, Qt Test skips them. The version set here is what the
// fallback rows of settings() expect.
void tst_HostCore::initTestCase()
{
    QCoreApplication::setApplicationVersion(appVersion);
    QVERIFY2(QFile::exists(qmDir + QStringLiteral("/hostcoretest_de.qm")), qPrintable(qmDir));
}

// Puts the process-wide state back to its start: no catalogue from Change, and no message handler,
// so that messages open real boxes.
void tst_HostCore::init()
{
    Change::removeTranslation();
    CommonUtils::SetMessageHandler({});
}

void tst_HostCore::cleanup()
{
    Change::removeTranslation();
    // A failed check returns from the test at once, possibly with a handler installed that refers
    // to that test's locals. Dropping it here keeps a later message from calling into a stack
    // frame that is gone.
    CommonUtils::SetMessageHandler({});
    // Most tests never create a container, so this depends on DestroyPluginContainer() accepting
    // that there is none; startupContainer() checks exactly that.
    Startup::DestroyPluginContainer();
}

// clang-format off
void tst_HostCore::translate_data()
{
    // An empty language means that no catalogue is installed for the row.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("translated key") << "de" << pluginContext << "IDS_OK" << "Gut";
    // The two escaped bytes are the UTF-8 form of one character. The escape ends before the "t"
    // because that is no hexadecimal digit; a following letter from a to f would be swallowed by
    // it.
    QTest::newRow("non-ASCII translation") << "de" << pluginContext << "IDS_PLUGIN_NAME"
                                           << QString::fromUtf8("Ger\xc3\xa4tediagnose");
    QTest::newRow("same key in another context") << "de" << "OtherContext" << "IDS_OK" << "Anders";
    // A missing translation yields an empty string and not the key. The key that messageBox()
    // expects to see on an untranslated button therefore has to come from ShowMessage().
    QTest::newRow("key without translation") << "de" << pluginContext << "IDS_MAINFRM_UNKNOWN" << "";
    QTest::newRow("key translated only in another context") << "de" << "OtherContext" << "IDS_PLUGIN_NAME" << "";
    QTest::newRow("empty key") << "de" << pluginContext << "" << "";
    QTest::newRow("other language") << "fr" << pluginContext << "IDS_OK" << "Bien";
    QTest::newRow("no catalogue installed") << "" << pluginContext << "IDS_OK" << "";
}
// clang-format on

void tst_HostCore::translate()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // init() has already removed the previous row's catalogue, so a row with an empty language
    // really looks up its key with none installed.
    if (!language.isEmpty())
        QVERIFY(Change::installTranslation(qmDir, catalog, language));
    const QString text = Change::tr(key, context);
    QCOMPARE(text, expected);
    if (expected.isEmpty())
        QVERIFY(text.isEmpty());
}

// IDS_PLUGIN_NAME is translated only in the German catalogue and IDS_ONLY_FR only in the French
// one. Each reveals a leftover catalogue after a switch, which IDS_OK cannot do because both
// translate it.
void tst_HostCore::switchingLanguageReplacesCatalogue()
{
    const QString germanName = QString::fromUtf8("Ger\xc3\xa4tediagnose");

    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("de")));
    QCOMPARE(Change::tr(QStringLiteral("IDS_PLUGIN_NAME"), pluginContext), germanName);
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QString());

    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("fr")));
    QCOMPARE(Change::tr(QStringLiteral("IDS_OK"), pluginContext), QStringLiteral("Bien"));
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QStringLiteral("Seulement"));
    // Nothing of the German catalogue is left behind.
    QCOMPARE(Change::tr(QStringLiteral("IDS_PLUGIN_NAME"), pluginContext), QString());

    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("de")));
    QCOMPARE(Change::tr(QStringLiteral("IDS_OK"), pluginContext), QStringLiteral("Gut"));
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QString());

    // Asked with a key that both catalogues translate, so an empty answer means that neither of
    // them is still installed.
    Change::removeTranslation();
    QCOMPARE(Change::tr(QStringLiteral("IDS_OK"), pluginContext), QString());
}

// clang-format off
void tst_HostCore::unloadableCatalogueKeepsCurrent_data()
{
    // Holds a symbolic name, not a path, because the temporary directory is known only once the
    // test runs. The test maps "qm", "broken" and "missing" to real paths.
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("catalogName");
    QTest::addColumn<QString>("language");

    QTest::newRow("unknown language") << "qm" << catalog << "xx";
    QTest::newRow("unknown catalogue") << "qm" << "nosuchcatalog" << "de";
    QTest::newRow("missing directory") << "missing" << catalog << "de";
    // "hostcoretest_de_.qm" does not exist; a shorter name that does must not be taken instead.
    QTest::newRow("no shorter fallback name") << "qm" << "hostcoretest_de" << "";
    // The file exists under the right name, so this load can fail only because of its content.
    QTest::newRow("file is not a catalogue") << "broken" << catalog << "de";
}
// clang-format on

void tst_HostCore::unloadableCatalogueKeepsCurrent()
{
    QFETCH(QString, dir);
    QFETCH(QString, catalogName);
    QFETCH(QString, language);

    QTemporaryDir brokenDir;
    QVERIFY(brokenDir.isValid());
    {
        // The inner scope closes the file, and so flushes it to disk, before the catalogue is
        // loaded from it.
        QFile broken(brokenDir.filePath(catalog + QStringLiteral("_de.qm")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is no translation catalogue\n");
    }
    // A value other than "qm" or "broken" ends in the last branch: a subdirectory of the temporary
    // one that is never created.
    const QString path = dir == QLatin1String("qm")       ? qmDir
                         : dir == QLatin1String("broken") ? brokenDir.path()
                                                          : brokenDir.filePath(QStringLiteral("absent"));

    // No row asks for French, so "Bien" at the end can come only from this catalogue. A failed
    // load that first dropped the current one would give an empty text, and one that succeeded
    // after all would give "Gut" or nothing.
    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("fr")));
    QVERIFY(!Change::installTranslation(path, catalogName, language));
    QCOMPARE(Change::tr(QStringLiteral("IDS_OK"), pluginContext), QStringLiteral("Bien"));
}

// Change may replace its own catalogue but must leave alone a translator that someone else
// installed in the application. The French one is installed directly through Qt here, and the
// German one through Change on top of it.
void tst_HostCore::translatorsInstalledByOthers()
{
    QTranslator translator;
    QVERIFY(translator.load(qmDir + QStringLiteral("/hostcoretest_fr.qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The text is found although Change installed nothing, so its lookup covers the application's
    // translators and not just its own.
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QStringLiteral("Seulement"));

    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("de")));
    QCOMPARE(Change::tr(QStringLiteral("IDS_PLUGIN_NAME"), pluginContext), QString::fromUtf8("Ger\xc3\xa4tediagnose"));
    // The German catalogue lacks this key, so the answer shows that the foreign translator is
    // still asked after Change has installed its own.
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QStringLiteral("Seulement"));

    // With the French translator gone only the German catalogue is left, which has no text for
    // this key.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(Change::tr(QStringLiteral("IDS_ONLY_FR"), pluginContext), QString());
}

// clang-format off
void tst_HostCore::settings_data()
{
    // A null array means that no settings file is written at all. An empty but non-null one would
    // create an empty file, since settings() tests isNull().
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no file: version is the application's") << QByteArray() << "version" << "version" << appVersion;
    QTest::newRow("no file: other key is empty") << QByteArray() << "version" << "build" << "";
    // The application's version stands in for the key "version" of the group "version" only; the
    // same key in another group stays empty.
    QTest::newRow("no file: version of another group is empty") << QByteArray() << "other" << "version" << "";
    QTest::newRow("file sets the version") << QByteArray("[version]\nversion=2.1.0\n")
                                           << "version" << "version" << "2.1.0";
    QTest::newRow("file without version falls back") << QByteArray("[other]\nname=x\n")
                                                     << "version" << "version" << appVersion;
    // The fallback goes by group and key together: the 5 of [other] must not be taken for the
    // missing value of [version].
    QTest::newRow("version key of another group is not it") << QByteArray("[other]\nversion=5\n")
                                                             << "version" << "version" << appVersion;
    QTest::newRow("value of another group") << QByteArray("[other]\nname=x\n") << "other" << "name" << "x";
    // QSettings reads an unquoted comma in an INI value as a list separator, so the text has to be
    // put together again or read in another way to come back whole.
    QTest::newRow("value with a comma stays whole") << QByteArray("[version]\nversion=1.0, beta\n")
                                                    << "version" << "version" << "1.0, beta";
    // Covers three things at once: of a repeated key the last value counts, the blanks around a
    // comma survive, and the value of the same key in the later [other] group does not replace it.
    QTest::newRow("value with commas and no spaces stays whole")
        << QByteArray("[version]\nversion=V1.0,B02\nversion=V1.0,B03 , rc\n[other]\nversion=x,y\n")
        << "version" << "version" << "V1.0,B03 , rc";
    QTest::newRow("UTF-8 value") << QByteArray("[version]\nversion=Ger\xc3\xa4t 1.0\n")
                                 << "version" << "version" << QString::fromUtf8("Ger\xc3\xa4t 1.0");
    // The quotes belong to the INI syntax and are not part of the value.
    QTest::newRow("quoted value") << QByteArray("[version]\nversion=\"3.0 (build 7)\"\n")
                                  << "version" << "version" << "3.0 (build 7)";
}
// clang-format on

void tst_HostCore::settings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    TempBaseDir base;
    QVERIFY(base.isValid());
    if (!ini.isNull())
        base.writeSettings(ini);
    QCOMPARE(CommonUtils::GetSettings(group, key), expected);
}

// clang-format off
void tst_HostCore::pluginLibraryPath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "/opt/host" << "/opt/host";
    QTest::newRow("trailing separator") << "/opt/host/" << "/opt/host";
    // Every separator at the end goes, not just one: "/opt/host//" is stored as "/opt/host".
    QTest::newRow("several trailing separators") << "/opt/host//" << "/opt/host";
    // Stripping must stop here, as an empty path would no longer name the root directory.
    QTest::newRow("root stays root") << "/" << "/";
}
// clang-format on

void tst_HostCore::pluginLibraryPath()
{
    QFETCH(QString, dir);
    QFETCH(QString, expected);

    // The path is process-wide. It is read back and the old one restored before the comparison,
    // because a failing QCOMPARE returns at once and would leave the test path to the tests that
    // follow.
    const QString previous = CommonUtils::GetPluginLibraryPath();
    CommonUtils::SetPluginLibraryPath(dir);
    const QString stored = CommonUtils::GetPluginLibraryPath();
    CommonUtils::SetPluginLibraryPath(previous);
    QCOMPARE(stored, expected);
}

void tst_HostCore::messageGoesToHandler()
{
    QList<CommonUtils::Message> received;
    // The handler refers to a local list, so it must not outlive this function; it is replaced
    // further down, and by cleanup() if a check fails before that.
    CommonUtils::SetMessageHandler([&received](const CommonUtils::Message &message) { received.append(message); });

    // Should a box appear anyway, close it so that the test fails instead of hanging.
    QObject watchdog;
    bool boxShown = false;
    // Fires as soon as an event loop runs: that of an unwanted box, or the processEvents() after
    // the call. With watchdog as its context, it is cancelled if the test returns early.
    QTimer::singleShot(0, &watchdog, [&boxShown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });

    QWidget parent;
    // Serves as a non-null value to compare with and is never dereferenced. Had dialogOut started
    // as null, the check below could not tell whether ShowMessage() wrote to it.
    auto *sentinel = reinterpret_cast<QDialog *>(&parent);
    QDialog *dialogOut = sentinel;
    const int result = CommonUtils::ShowMessage(QMessageBox::Warning, &parent, QStringLiteral("Caption"),
                                                QStringLiteral("Text of the message"), QStringLiteral("IDS_OK"),
                                                QString(), QString(), true, Qt::WindowCloseButtonHint, &dialogOut,
                                                QString(), true);
    // Gives the watchdog its turn when no box has blocked the call, so that boxShown is settled
    // before it is checked.
    QCoreApplication::processEvents();

    QCOMPARE(result, 0);
    QVERIFY(!boxShown);
    // The watchdog notices modal windows only; this also finds a box that is not modal, or one
    // created but not shown.
    QVERIFY(openMessageBoxes().isEmpty());
    QCOMPARE(dialogOut, static_cast<QDialog *>(nullptr));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().icon, QMessageBox::Warning);
    QCOMPARE(received.first().caption, QStringLiteral("Caption"));
    QCOMPARE(received.first().text, QStringLiteral("Text of the message"));
    QCOMPARE(received.first().parent, &parent);
    // The list keeps a place for each button that is not wanted, so a position in it means the
    // same as the index returned by ShowMessage().
    QCOMPARE(received.first().buttons, QStringList({"IDS_OK", "", ""}));
    QVERIFY(received.first().modal);
    // Both sides become int because QCOMPARE wants the same type on each side, and one is a set of
    // flags while the other is a single flag.
    QCOMPARE(int(received.first().flags), int(Qt::WindowCloseButtonHint));

    // An empty handler brings real boxes back.
    CommonUtils::SetMessageHandler({});
    // The first timer has fired and does not repeat. This one must be queued before ShowMessage(),
    // which now blocks until the box is closed.
    QTimer::singleShot(0, &watchdog, [&boxShown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });
    CommonUtils::ShowMessage(QMessageBox::Information, &parent, QStringLiteral("Caption"), QStringLiteral("Text"),
                             QStringLiteral("IDS_OK"), QString(), QString(), true, Qt::WindowCloseButtonHint, nullptr,
                             QString(), false);
    QVERIFY(boxShown);
    // Still the one message from before: the removed handler was not called for the second.
    QCOMPARE(received.size(), 1);
}

// clang-format off
void tst_HostCore::messageBox_data()
{
    // Three texts in the order of the result index. shownTexts is in sorted order instead, because
    // the test sorts what it finds, and an empty press means closing the box without pressing a
    // button.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shownTexts");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("expected");

    QTest::newRow("translated key") << QStringList{"IDS_OK", "", ""} << QStringList{"Gut"} << "Gut" << 0;
    // The result is the position among the three keys and not among the visible buttons: the
    // second button shown answers 2, because the omitted one keeps index 1.
    QTest::newRow("empty text omitted, untranslated key shown as is")
        << QStringList{"IDS_OK", "", "IDS_NO_SUCH_KEY"} << QStringList{"Gut", "IDS_NO_SUCH_KEY"}
        << "IDS_NO_SUCH_KEY" << 2;
    QTest::newRow("three buttons, second pressed")
        << QStringList{"IDS_OK", "Retry", "Cancel"} << QStringList{"Cancel", "Gut", "Retry"} << "Retry" << 1;
    // Closing the box (title bar, Escape) answers with the last button.
    QTest::newRow("single button, box closed") << QStringList{"IDS_OK", "", ""} << QStringList{"Gut"} << "" << 0;
    QTest::newRow("three buttons, box closed")
        << QStringList{"IDS_OK", "Retry", "Cancel"} << QStringList{"Cancel", "Gut", "Retry"} << "" << 2;
}
// clang-format on

void tst_HostCore::messageBox()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shownTexts);
    QFETCH(QString, press);
    QFETCH(int, expected);

    // Turns IDS_OK into "Gut". "Retry" and "Cancel" are expected on the buttons just as they are
    // passed.
    QVERIFY(Change::installTranslation(qmDir, catalog, QStringLiteral("de")));
    QWidget parent;
    parent.setGeometry(60, 50, 640, 420);
    parent.show();
    // Waits until the window is really on the screen, so that its frame geometry is settled before
    // a box is centred on it.
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QDialog *dialogOut = nullptr;
    bool found = false;
    bool modal = false;
    bool outWasBox = false;
    bool centred = false;
    bool refusedClose = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList texts;
    QObject context;
    // Runs inside the event loop of the box while ShowMessage() blocks below. It only records what
    // it sees: a failing QVERIFY would merely leave the lambda and the box would stay open, so the
    // checks follow after the call.
    QTimer::singleShot(0, &context, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Some other modal window is closed to let the call return; found stays false and
            // fails the test.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        found = true;
        modal = box->isModal();
        // The caller's pointer must be set before the box starts to block, since only code running
        // during the call, like this, can make use of it.
        outWasBox = dialogOut == box;
        centred = near(box->frameGeometry().center(), parent.frameGeometry().center());
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        QAbstractButton *toPress = nullptr;
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            texts.append(button->text());
            // Buttons are found by the text shown, after translation. If none matches, the box is
            // rejected below and the unexpected result or text list fails the test.
            if (button->text() == press)
                toPress = button;
        }
        if (press.isEmpty()) {
            box->close();
            // A box that refuses to close would block the test; end it and fail instead.
            if (box->isVisible()) {
                refusedClose = true;
                box->reject();
            }
        } else if (toPress)
            toPress->click();
        else
            box->reject();
    });

    const int result = CommonUtils::ShowMessage(QMessageBox::Information, &parent, QStringLiteral("Save"),
                                                QStringLiteral("The file was written."), keys.value(0), keys.value(1),
                                                keys.value(2), true, Qt::WindowCloseButtonHint, &dialogOut, QString(),
                                                true);

    QVERIFY(found);
    QVERIFY(!refusedClose);
    QVERIFY(modal);
    QVERIFY(outWasBox);
    QVERIFY(centred);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(title, QStringLiteral("Save"));
    QCOMPARE(text, QStringLiteral("The file was written."));
    // The order of buttons() need not be that of the keys, so both sides are compared sorted.
    texts.sort();
    QCOMPARE(texts, shownTexts);
    QCOMPARE(result, expected);
    // The box is gone with the call; no pointer to it is left with the caller.
    QCOMPARE(dialogOut, static_cast<QDialog *>(nullptr));
    // A deleteLater() on the box would still be pending here, because plain event processing at
    // this level does not carry it out. Sending these events by type does, and makes the count
    // below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(openMessageBoxes().isEmpty());
}

// clang-format off
void tst_HostCore::moveCentre_data()
{
    // The row supplies a function and not a widget, because the host and its inner widget exist
    // only while the test runs.
    QTest::addColumn<ParentChoice>("parentOf");
    QTest::addColumn<QRect>("hostGeometry"); // on the available area; negative x/y count from its far edge
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<PlacementCheck>("placed");

    const ParentChoice window = [](QWidget &host, QWidget &) { return &host; };
    const PlacementCheck centred = [](const Placement &p) {
        return near(p.frame.center(), p.hasParent ? p.host.center() : p.available.center());
    };
    const QRect middle(40, 30, 600, 400);
    // The rectangle is 600 by 400 at (40,30) from the corner of the available area, so the 200 by
    // 120 dialog has room around it and no screen edge interferes.
    QTest::newRow("parent is a window") << window << middle << QSize(200, 120) << centred;
    QTest::newRow("parent inside a window: centred on the window")
        << ParentChoice([](QWidget &, QWidget &corner) { return &corner; }) << middle << QSize(200, 120) << centred;
    QTest::newRow("no parent: centred on the screen")
        << ParentChoice([](QWidget &, QWidget &) { return static_cast<QWidget *>(nullptr); }) << middle
        << QSize(200, 120) << centred;
    // A 426-pixel dialog centred on a 360-pixel window at the top edge would begin above it.
    QTest::newRow("parent at the top edge: title bar kept on the screen")
        << window << QRect(0, 0, 560, 360) << QSize(425, 426) << PlacementCheck([](const Placement &p) {
               // Without decorations the dialog would start (426 - 360) / 2 = 33 pixels above the
               // window, and so off the screen. Only the vertical position gives way; horizontally
               // it stays centred to within a pixel.
               return p.frame.top() == p.available.top() && qAbs(p.frame.center().x() - p.host.center().x()) <= 1;
           });
    // The window's left edge lies 100 pixels before the right end of the available area and its
    // top 80 pixels before the bottom, so its centre is off the screen. The dialog must end flush
    // with both edges.
    QTest::newRow("parent in the far corner: frame kept on the screen")
        << window << QRect(-100, -80, 560, 360) << QSize(425, 426) << PlacementCheck([](const Placement &p) {
               return p.frame.right() == p.available.right() && p.frame.bottom() == p.available.bottom();
           });
    // Counts on an available area smaller than 3000 by 2000 in both directions. On a larger one
    // the dialog would fit and be centred instead.
    QTest::newRow("dialog larger than the screen: its top-left corner on it")
        << window << middle << QSize(3000, 2000)
        << PlacementCheck([](const Placement &p) { return p.frame.topLeft() == p.available.topLeft(); });
}
// clang-format on

void tst_HostCore::moveCentre()
{
    QFETCH(ParentChoice, parentOf);
    QFETCH(QRect, hostGeometry);
    QFETCH(QSize, dialogSize);
    QFETCH(PlacementCheck, placed);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect hostRect = hostGeometry.translated(available.topLeft());
    // QRect::right() is the last pixel inside, hence the + 1. With an area from 0 to 799 and x =
    // -100, the window starts at 799 + 1 - 100 = 700.
    if (hostGeometry.x() < 0)
        hostRect.moveLeft(available.right() + 1 + hostGeometry.x());
    if (hostGeometry.y() < 0)
        hostRect.moveTop(available.bottom() + 1 + hostGeometry.y());
    QWidget host;
    host.setGeometry(hostRect);
    // An 80 by 60 widget in the window's corner has its centre near (39,29), while that of a 600
    // by 400 window is near (299,199). Centring on the wrong one is far outside the 2 pixels that
    // near() allows.
    auto *corner = new QWidget(&host);
    corner->setGeometry(0, 0, 80, 60);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QWidget *parent = parentOf(host, *corner);
    // Declared after the host and so destroyed before it. In the other order the host would delete
    // a child that lives on the stack.
    QDialog dialog(parent);
    dialog.resize(dialogSize);
    // Starts the dialog away from the centre, so the centring rows cannot pass merely because it
    // was placed there when shown.
    dialog.move(0, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    CommonUtils::MoveCentre(&dialog);

    const QRect frame = dialog.frameGeometry();
    // Each arg() fills the lowest-numbered marker still left, so the calls have to stay in the
    // order from %1 to %10.
    const QString where = QStringLiteral("frame (%1,%2 %3x%4) on (%5,%6 %7x%8), parent centre (%9,%10)")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(available.x())
                              .arg(available.y())
                              .arg(available.width())
                              .arg(available.height())
                              .arg(host.frameGeometry().center().x())
                              .arg(host.frameGeometry().center().y());
    // MoveCentre() may move the dialog but not resize it, not even when it is larger than the
    // screen.
    QCOMPARE(dialog.size(), dialogSize);
    QVERIFY2(placed({frame, available, host.frameGeometry(), parent != nullptr}), qPrintable(where));
    // Applies to each row whose frame fits: it must lie wholly inside the available area. For the
    // oversized dialog that is impossible, so it is left out.
    if (frame.width() <= available.width() && frame.height() <= available.height())
        QVERIFY2(available.contains(frame), qPrintable(where));
}

void tst_HostCore::textMetrics()
{
    // Each text begins with the previous one and adds to it, so the width must grow strictly from
    // one to the next while the height of a single line stays the same.
    const QStringList texts{QStringLiteral("W"), QStringLiteral("WW"), QStringLiteral("WWWW Wide text"),
                            QStringLiteral("WWWW Wide text that goes on and on")};
    int previousWidth = 0;
    int lineHeight = -1;
    for (const QString &text : texts) {
        // Starting from -1, an output that the call leaves unset fails the checks below.
        int width = -1;
        int height = -1;
        CommonUtils::GetApplicationStringHeightAndWidth(text, width, height);
        QVERIFY2(width > previousWidth, qPrintable(text));
        QVERIFY(height > 0);
        if (lineHeight < 0)
            lineHeight = height;
        QCOMPARE(height, lineHeight);
        previousWidth = width;
    }

    int singleWidth = 0;
    int singleHeight = 0;
    CommonUtils::GetApplicationStringHeightAndWidth(QStringLiteral("WW"), singleWidth, singleHeight);
    int twoLineWidth = 0;
    int twoLineHeight = 0;
    // The width of several lines is that of the widest: "WW" above "W" measures the same as "WW"
    // alone, and only the height grows.
    CommonUtils::GetApplicationStringHeightAndWidth(QStringLiteral("WW\nW"), twoLineWidth, twoLineHeight);
    QCOMPARE(twoLineWidth, singleWidth);
    QVERIFY(twoLineHeight > singleHeight);
}

void tst_HostCore::closeEmitsOnce_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<bool>("deleteOnClose");

    // Written out instead of using addClosePathRows(), because each path yields two rows here,
    // with and without deletion on close: 6 paths make 12 rows.
    const QList<QPair<const char *, int>> paths{{"close()", ByClose},
                                                {"reject()", ByReject},
                                                {"accept()", ByAccept},
                                                {"done(5)", ByDone},
                                                {"close button (QCloseEvent)", ByCloseEvent},
                                                {"exec() ended by reject()", ByExecReject}};
    for (const auto &path : paths) {
        QTest::addRow("%s", path.first) << path.second << false;
        QTest::addRow("%s, WA_DeleteOnClose", path.first) << path.second << true;
    }
}

void tst_HostCore::closeEmitsOnce()
{
    QFETCH(int, path);
    QFETCH(bool, deleteOnClose);

    // The QPointer becomes null when the dialog is deleted, which is how the test sees a deletion;
    // a plain pointer would dangle.
    QPointer<ExtendDialog> dialog = new ExtendDialog(nullptr, Qt::WindowCloseButtonHint, WidgetTypeDialog);
    if (deleteOnClose)
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy spy(dialog.data(), &ExtendDialog::dlgCloseEvent);
    if (path != ByExecReject)
        dialog->show();
    QCOMPARE(spy.count(), 0);

    closeBy(dialog, ClosePath(path));
    // Qt's ways of closing lead into one another: a QDialog answers a close event with reject(),
    // which goes on to done(). A frame that emitted at each of these stations would be counted
    // more than once.
    QCOMPARE(spy.count(), 1);

    // Deletion on close may be deferred with deleteLater(), and no event loop at this level would
    // carry it out, so it is forced before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (deleteOnClose) {
        QVERIFY(dialog.isNull());
    } else {
        QVERIFY(!dialog.isNull());
        QVERIFY(!dialog->isVisible());
        // Closing what is already closed is no second close.
        if (path != ByExecReject)
            closeBy(dialog, ClosePath(path));
        // The exec() path takes no second close, since exec() would show the dialog again and make
        // that a close of its own.
        QCOMPARE(spy.count(), 1);
        delete dialog;
    }
    // The spy keeps its records after the dialog is gone, so this also shows that destroying the
    // frame emits nothing more.
    QCOMPARE(spy.count(), 1);
}

// close() on a frame that is not shown still closes it (and deletes it with WA_DeleteOnClose);
// its owner must hear of that.
void tst_HostCore::closeOfHiddenFrameEmits()
{
    // This frame was never shown and must emit, while closeEmitsOnce() wants silence from one that
    // was shown and is already closed. Whether the frame is visible is therefore not enough to
    // decide on the signal.
    QPointer<ExtendDialog> dialog = new ExtendDialog(nullptr, Qt::WindowCloseButtonHint, WidgetTypeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy spy(dialog.data(), &ExtendDialog::dlgCloseEvent);
    // close() returns true only when the close event was accepted, so the frame must not refuse it
    // while hidden.
    QVERIFY(dialog->close());
    QCOMPARE(spy.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void tst_HostCore::reshowReArms_data()
{
    QTest::addColumn<int>("path");
    addClosePathRows();
}

void tst_HostCore::reshowReArms()
{
    QFETCH(int, path);

    ExtendDialog dialog(nullptr, Qt::WindowCloseButtonHint, WidgetTypeDialog);
    QSignalSpy spy(&dialog, &ExtendDialog::dlgCloseEvent);
    // Each time the frame is shown, one more close may be reported: the count goes from 0 to 1 in
    // the first round and from 2 to 3 in the third. A flag that was set on closing and not reset
    // on showing would stop it at 1.
    for (int round = 1; round <= 3; ++round) {
        if (path != ByExecReject)
            dialog.show();
        QCOMPARE(spy.count(), round - 1);
        closeBy(&dialog, ClosePath(path));
        QCOMPARE(spy.count(), round);
    }
}

void tst_HostCore::receiverMayDeleteFrame_data()
{
    QTest::addColumn<int>("path");
    addClosePathRows();
}

void tst_HostCore::receiverMayDeleteFrame()
{
    QFETCH(int, path);

    QPointer<ExtendDialog> dialog = new ExtendDialog(nullptr, Qt::WindowCloseButtonHint, WidgetTypeDialog);
    int closes = 0;
    // The connection is direct, so the frame is deleted in the middle of its own signal, with the
    // closing call still on the stack. After emitting, the frame must not touch its members, and
    // neither may the lambda use the dialog any more.
    connect(dialog.data(), &ExtendDialog::dlgCloseEvent, this, [&closes, &dialog] {
        ++closes;
        delete dialog.data();
    });
    if (path != ByExecReject)
        dialog->show();
    closeBy(dialog, ClosePath(path));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Being destroyed from inside the signal must not make the frame report a second close.
    QCOMPARE(closes, 1);
    QVERIFY(dialog.isNull());
}

void tst_HostCore::frameContent()
{
    ExtendDialog dialog(nullptr, Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint, WidgetTypeDialog);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(dialog.widgetType(), WidgetTypeDialog);
    QCOMPARE(dialog.mainWidget(), static_cast<QWidget *>(nullptr));

    // Content that was a window of its own becomes part of the frame.
    auto *first = new QLabel(QStringLiteral("first"));
    // A widget without a parent is a window by itself; checked first so that the opposite result
    // below can be put down to AddMainWidget().
    QVERIFY(first->isWindow());
    dialog.AddMainWidget(first);
    QCOMPARE(dialog.mainWidget(), static_cast<QWidget *>(first));
    QCOMPARE(first->parentWidget(), static_cast<QWidget *>(&dialog));
    QVERIFY(!first->isWindow());

    dialog.setWindowTitle(QStringLiteral("Diagnostics"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Diagnostics"));

    const QSize content(320, 210);
    // The size given is meant for the content, not the frame: the label gets exactly 320 by 210,
    // and the dialog is larger by what surrounds it.
    dialog.changeSize(content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(first->isVisible());
    QCOMPARE(first->size(), content);
    const QSize frameSize = dialog.size();
    QVERIFY(frameSize.width() > content.width() && frameSize.height() > content.height());

    // A new main widget replaces the old one in the frame, also while it is shown.
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
    dialog.AddMainWidget(second);
    QCOMPARE(dialog.mainWidget(), static_cast<QWidget *>(second.data()));
    QVERIFY(second->isVisible());
    // The old label is still read through a plain pointer, so AddMainWidget() has to take it out
    // of view without destroying it on the spot.
    QVERIFY(!first->isVisible());
    const QSize larger(400, 260);
    dialog.changeSize(larger);
    QCoreApplication::processEvents();
    // In a window already shown the new size may reach the content only after further events, so
    // the comparison is repeated while events are processed.
    QTRY_COMPARE(second->size(), larger);
    // What surrounds the content keeps its size: going from 320 by 210 to 400 by 260, the frame
    // grows by exactly 80 by 50.
    QCOMPARE(dialog.size() - larger, frameSize - content);

    // The frame does not keep a pointer to content deleted by someone else.
    delete second.data();
    QCOMPARE(dialog.mainWidget(), static_cast<QWidget *>(nullptr));
}

void tst_HostCore::containerLookup()
{
    const QString statusBarId = QStringLiteral("0b6f3c2e-7f41-4c1a-9d55-1f0e6a2b9c10");
    const QString dialupId = QStringLiteral("5d2a8e14-3b7c-4f60-8a91-c4e2d7f05b33");
    // The container does not own the plugins: these are stack objects that it must never delete,
    // and being declared after it they are destroyed first, while it still exists.
    PluginContainer container;
    QObject statusBar;
    QObject dialup;
    QObject replacement;

    // An unknown entry gives null, which callers have to check for.
    QCOMPARE(container.GetPlugin(statusBarId, 0x1004), static_cast<QObject *>(nullptr));
    container.RegisterPlugin(statusBarId, 0x1004, &statusBar);
    container.RegisterPlugin(dialupId, 0x4011, &dialup);
    QCOMPARE(container.GetPlugin(statusBarId, 0x1004), &statusBar);
    QCOMPARE(container.GetPlugin(dialupId, 0x4011), &dialup);
    // Both the ID and the code must match.
    QCOMPARE(container.GetPlugin(statusBarId, 0x4011), static_cast<QObject *>(nullptr));
    QCOMPARE(container.GetPlugin(dialupId, 0x1004), static_cast<QObject *>(nullptr));

    // Registering under an ID and code already in use replaces the entry; the old object is merely
    // forgotten and still exists.
    container.RegisterPlugin(statusBarId, 0x1004, &replacement);
    QCOMPARE(container.GetPlugin(statusBarId, 0x1004), &replacement);

    container.UnregisterPlugin(statusBarId, 0x1004);
    QCOMPARE(container.GetPlugin(statusBarId, 0x1004), static_cast<QObject *>(nullptr));
    QCOMPARE(container.GetPlugin(dialupId, 0x4011), &dialup);
    // Removing an entry that is no longer there is allowed and changes nothing.
    container.UnregisterPlugin(statusBarId, 0x1004);

    {
        // The object dies without being unregistered. The container has to notice that itself, as
        // a stored plain pointer would still be handed out afterwards.
        QObject shortLived;
        container.RegisterPlugin(statusBarId, 0x7011, &shortLived);
        QCOMPARE(container.GetPlugin(statusBarId, 0x7011), &shortLived);
    }
    QCOMPARE(container.GetPlugin(statusBarId, 0x7011), static_cast<QObject *>(nullptr));

    // Registering null over an entry makes the lookup answer null again, so the old object does
    // not stay behind.
    container.RegisterPlugin(dialupId, 0x4011, nullptr);
    QCOMPARE(container.GetPlugin(dialupId, 0x4011), static_cast<QObject *>(nullptr));

    container.RegisterPlugin(dialupId, 0x4011, &dialup);
    container.Clear();
    QCOMPARE(container.GetPlugin(dialupId, 0x4011), static_cast<QObject *>(nullptr));
}

void tst_HostCore::startupContainer()
{
    // Holds whatever the order of the tests, because cleanup() destroys the container after each
    // one.
    QCOMPARE(Startup::GetPluginContainer(), static_cast<PluginContainer *>(nullptr));
    PluginContainer *created = Startup::CreatePluginContainer();
    QVERIFY(created);
    QCOMPARE(Startup::GetPluginContainer(), created);
    // Creating again returns the existing container, so what was registered in it is not lost.
    QCOMPARE(Startup::CreatePluginContainer(), created);

    QObject plugin;
    created->RegisterPlugin(QStringLiteral("id"), 1, &plugin);
    QCOMPARE(Startup::GetPluginContainer()->GetPlugin(QStringLiteral("id"), 1), &plugin);

    // The plugin is still registered and alive at this point; destroying the container must leave
    // it alone, since it lives on the stack.
    Startup::DestroyPluginContainer();
    QCOMPARE(Startup::GetPluginContainer(), static_cast<PluginContainer *>(nullptr));
    Startup::DestroyPluginContainer();
    QCOMPARE(Startup::GetPluginContainer(), static_cast<PluginContainer *>(nullptr));
}

// clang-format off
void tst_HostCore::saveQuestionThroughTheFileDialog_data()
{
    // The names to enter, in order, one for each time the dialog wants one. An empty list means
    // that the dialog is cancelled.
    QTest::addColumn<QStringList>("typed");
    // The file name chosen in the dialog's folder; empty: cancelled.
    QTest::addColumn<QString>("chosen");

    QTest::newRow("name with the extension") << QStringList{"report.txt"} << "report.txt";
    QTest::newRow("name without an extension gets the filter's") << QStringList{"report"} << "report.txt";
    QTest::newRow("another extension kept") << QStringList{"report.log"} << "report.log";
    // After "*.txt" the question must come back instead of returning a pattern as the file name;
    // the second entry then gets the filter's extension.
    QTest::newRow("the filter's own text is no name: asked again") << QStringList{"*.txt", "report"}
                                                                    << "report.txt";
    QTest::newRow("a question mark neither") << QStringList{"rep?rt.txt", "report.txt"} << "report.txt";
    QTest::newRow("cancelled") << QStringList() << "";
}
// clang-format on

// The question as a window user meets it: Qt's own file dialog, a name typed into it and Enter.
void tst_HostCore::saveQuestionThroughTheFileDialog()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary directory may be reached through a symbolic link. Both this path and the
    // answer's are made canonical, so that two spellings of one folder compare equal.
    const QString folder = QDir(dir.path()).canonicalPath();
    QVERIFY(!SaveQuestion::isAnswered());

    int dialogs = 0;
    QStringList startNames;
    // ask() blocks in the dialog's event loop, so the typing has to come from a timer. It repeats
    // because the dialog may take a moment to appear and because some rows are asked twice.
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // This is the object name of the name field in Qt's own dialog; a native one has no such
        // child. If it is missing the dialog is rejected, so the test fails instead of hanging.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (typed.isEmpty() || !edit) {
            dialog->reject();
            return;
        }
        if (edit->property("typedByTest").toString() == typed.first())
            return; // waiting for the dialog to close or clear the name
        ++dialogs;
        startNames.append(edit->text());
        const QString name = typed.takeFirst();
        edit->setText(name);
        edit->setProperty("typedByTest", name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    typist.start();
    const QString answer =
        SaveQuestion::ask(nullptr, folder + QStringLiteral("/*.txt"), QStringLiteral("Text Files (*.txt)"));
    typist.stop();

    // Cancelling is told by a null string, not merely an empty one.
    if (chosen.isEmpty())
        QVERIFY2(answer.isNull(), qPrintable(answer));
    else
        QCOMPARE(QFileInfo(answer).fileName(), chosen);
    if (!chosen.isEmpty())
        QCOMPARE(QDir(QFileInfo(answer).absolutePath()).canonicalPath(), folder);
    // Names left over mean that the question was asked fewer times than the row expects; the
    // message lists them.
    QVERIFY2(typed.isEmpty(), qPrintable(typed.join(QLatin1Char(' '))));
    QVERIFY(!SaveQuestion::isAnswered());
}

// clang-format off
void tst_HostCore::saveQuestionAnswered_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("result");
    // The start path of each question asked.
    QTest::addColumn<QStringList>("asked");

    // An answer supplied by the host is taken literally: no ".txt" is added here, unlike the name
    // typed into the file dialog.
    QTest::newRow("a name as given") << QStringList{"/data/report"} << "/data/report"
                                     << QStringList{"/home/u/*.txt"};
    QTest::newRow("a wildcard, then a name") << QStringList{"/data/*.txt", "/data/report.txt"}
                                             << "/data/report.txt"
                                             << QStringList{"/home/u/*.txt", "/data/diagnostics.txt"};
    // Three patterns in a row end the question as if it had been cancelled. The fourth answer
    // would be valid but is never asked for, which keeps a host that always gives a pattern from
    // looping forever.
    QTest::newRow("only wildcards: cancelled") << QStringList{"/data/*.txt", "/data/*.txt", "/data/*.txt", "/x"}
                                               << QString()
                                               << QStringList{"/home/u/*.txt", "/data/diagnostics.txt",
                                                              "/data/diagnostics.txt"};
}
// clang-format on

// The host's own answer (headless): asked through the same question, taken away when its
// scope ends.
void tst_HostCore::saveQuestionAnswered()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, result);
    QFETCH(QStringList, asked);
    QStringList starts;
    QString answer;
    {
        // The scope object needs a name: as a temporary it would end with this statement and ask()
        // would open a real dialog. Its function refers to the locals above, which outlive the
        // inner block.
        const SaveQuestion::AnswerScope scope([&](QWidget *, const QString &startPath, const QString &) {
            starts.append(startPath);
            // With no answers left it returns a null string, the same as a cancelled dialog, since
            // takeFirst() must not be called on an empty list.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        QVERIFY(SaveQuestion::isAnswered());
        answer = SaveQuestion::ask(nullptr, QStringLiteral("/home/u/*.txt"), QStringLiteral("Text Files (*.txt)"));
    }
    QCOMPARE(answer, result);
    // QCOMPARE treats a null and an empty QString as equal, so the difference that marks a
    // cancelled question needs a check of its own.
    QCOMPARE(answer.isNull(), result.isNull());
    QCOMPARE(starts, asked);
    QVERIFY(!SaveQuestion::isAnswered());
}

// Creates a QApplication, which the widgets need, and runs the test slots. The generated moc file
// is included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_HostCore)
#include "tst_hostcore.moc"
