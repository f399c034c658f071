// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <Change.h>
#include <DialogShell.h>
#include <CommonUtils.h>
#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <DiagnosticsUIPluginInspector.h>
#include <ExtendDialog.h>
#include <FileDialogAnswerer.h>
#include <PluginFixture.h>
#include <SaveQuestion.h>
#include <SimulatedSiblings.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Something the user does in a dialog frame.
using FrameAction = std::function<void(ExtendDialog *frame)>;
// Lets a std::function travel through a test table: QTest::addColumn() and QFETCH store their
// values by meta type. The macro has to stand at global scope, before the first function that uses
// the type as a column.
Q_DECLARE_METATYPE(FrameAction)

// The tabbed diagnostics window on the simulated modem: how it is built from the configuration,
// which rows are read when, and the export to a text file.
class tst_TabbedDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. A slot whose name ends in _data
    // fills the table for its namesake, and init() and cleanup() run around each row of that
    // table, not once per test function.
    void initTestCase();
    void init();
    void cleanup();

    // Construction
    void widgetTree();
    void rowsPerShownItem_data();
    void rowsPerShownItem();
    void hiddenTabKeepsItsFlag();
    void saveButtonOnlyForTrue_data();
    void saveButtonOnlyForTrue();
    void deviceCustomization_data();
    void deviceCustomization();
    void tabWithoutItemList();
    void emptyTabList();

    // Values
    void valueResolution_data();
    void valueResolution();
    void pinStatusFallback_data();
    void pinStatusFallback();

    // Fills
    void firstPageFilledDuringConstruction();
    void filledPageIsNotReadAgain();
    void networkStatusReadAtEverySwitch();
    void refreshFollowsTheNetwork();
    void networkRowsFollowTheNetwork_data();
    void networkRowsFollowTheNetwork();
    void nrValues_data();
    void nrValues();
    void nrRowsWithoutTheDevice();
    void unchangedFillKeepsRows_data();
    void unchangedFillKeepsRows();
    void changedRowsAreBuiltAgain_data();
    void changedRowsAreBuiltAgain();
    void refreshSkipsHiddenTab();
    void sharedItemNameStaysOnItsPage();
    void deviceUnavailable();
    void rightToLeftMinusSign_data();
    void rightToLeftMinusSign();
    void customisedCaption_data();
    void customisedCaption();
    void emptyCaptionFillsFirstTab();
    void cancelClosesAndForgets();
    void earlierFrameCloseKeepsCurrent();
    void earlierFrameLeavesCurrent_data();
    void earlierFrameLeavesCurrent();

    // Export
    void exportMatchesGolden_data();
    void exportMatchesGolden();
    void exportNetworkRowsOnEveryTab_data();
    void exportNetworkRowsOnEveryTab();
    void saveToFileReportsItsSuccess_data();
    void saveToFileReportsItsSuccess();
    void exportIgnoresUnavailableFlag();
    void exportReplacesExistingFile();
    void exportCancelled();
    void saveQuestionAnsweredByHost_data();
    void saveQuestionAnsweredByHost();
    void exportFailure_data();
    void exportFailure();

private:
    // data/config.xml with the rows of newer networks after "PCI", as the shipped file has them.
    static QByteArray configWithNrRows();
    // Configuration of data/config.xml with one snippet replaced.
    static QByteArray configWith(const QByteArray &from = QByteArray(), const QByteArray &to = QByteArray());
    // Expected texts come from the catalogue that init() installs, so the tests compare against
    // the translation and not against wording of their own. The answer changes when another
    // catalogue is installed, as pinStatusFallback() does.
    static QString text(const QString &key) { return Change::tr(key, QStringLiteral("DiagnosisPlugin")); }
    static QString goldenFile(const QString &name);

    // Writes the configuration, then creates the plug-in and runs Init (which reads it).
    bool startPlugin(const QByteArray &config);
    // The default argument is evaluated anew at each call, so a plain openDialog() reads
    // data/config.xml from disk each time.
    bool openDialog(const QByteArray &config = configWith());
    // host() and plugin() follow m_fixture without a check: they may be used between init() and
    // cleanup(), and plugin() makes sense after startPlugin().
    QWidget *host() const { return m_fixture->host(); }
    DiagnosticsUIPlugin *plugin() const { return m_fixture->plugin(); }

    // These finders look the widgets up afresh at each call and return null when there is none.
    // Nothing is cached, because the tests close dialogs, open second ones and delete labels.
    ExtendDialog *frame() const;
    QTabWidget *tabWidget() const;
    QPushButton *button(const char *role) const;
    QWidget *page(const QString &tab) const;
    QLabel *nameLabel(const QString &tab, const QString &item) const;
    QLabel *valueLabel(const QString &tab, const QString &item) const;
    QString value(const QString &tab, const QString &item) const;
    void switchTo(const QString &tab);
    void refresh();
    // True when both labels of the item sit in the same row of the page's form. A row taken out
    // for the network keeps its labels as hidden children of the page, so finding a label does not
    // prove that its row is shown.
    bool inForm(const QString &tab, const QString &item) const;
    // The widgets of the page's form, row by row.
    QList<QWidget *> formWidgets(const QString &tab) const;
    QStringList deviceCalls() const;

    // Presses Save and lets the answerer type the name; returns the answerer's complaint.
    QString pressSave(const QString &fileName, FileDialogAnswerer::Answer answer = FileDialogAnswerer::Answer::Accept);
    QString outPath(const QString &name) const { return m_out->path() + QLatin1Char('/') + name; }
    // Returns nothing so that the QVERIFY and QCOMPARE macros, which leave with a bare return, can
    // be used inside it.
    void expectMessageArguments(const CommonUtils::Message &message);
    bool expectFailureMessage();
    bool expectSuccessMessage();

    QString m_configDir;
    // Lives as long as the test object, since XDG_CONFIG_HOME names this folder from
    // initTestCase() on.
    std::unique_ptr<QTemporaryDir> m_settingsHome;
    std::unique_ptr<PluginFixture> m_fixture;
    // Owned by the test: created in init() and deleted in cleanup(), so every row writes into an
    // empty folder.
    QTemporaryDir *m_out = nullptr;
    // The messages the plug-in wanted to show, in order. The handler set in init() appends them
    // here, which lets a test count them without a message box to close.
    QList<CommonUtils::Message> m_messages;

    // What the file dialog looked like the last time Save was pressed.
    int m_fileDialogs = 0;
    // Copied out of the answerer by pressSave(), because the answerer is a local there and is gone
    // when the test looks.
    QString m_fileDialogDirectory;
    QStringList m_fileDialogFilters;
    QString m_fileDialogName;
    // Kept for comparing addresses with the dialog's main widget; it is not owned here.
    QWidget *m_fileDialogParent = nullptr;
};

namespace {

// Tab names as the configuration spells them, from which the pages' object names are built. They
// are not the captions: the page "SIM/USIM" can carry the caption "USIM".
const char Device[] = "Device";
const char NetSettings[] = "Network settings";
const char Sim[] = "SIM/USIM";
const char NetStatus[] = "Network status";

// Mounts a small tmpfs (root only) and takes it away again.
class TmpfsMount
{
public:
    // The mount point has to exist before mount() is called. Without root the && stops before the
    // system call, mounted() stays false and the caller skips its row.
    TmpfsMount(const QString &dir, const QByteArray &options)
        : m_dir(QFile::encodeName(dir))
    {
        QDir().mkpath(dir);
        m_mounted = geteuid() == 0 && ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    // MNT_DETACH takes the mount out of the tree at once, even if something still has a file open
    // on it. A mount left in place would keep the temporary folder above it from being removed.
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    // Kept in the file system's encoding because mount() and umount2() both take plain bytes.
    QByteArray m_dir;
    bool m_mounted = false;
};

// Puts a folder's permissions back before the temporary folder is removed.
class ReadOnlyFolder
{
public:
    // Leaves the owner reading and entering the folder but not creating, renaming or deleting
    // files in it. Files that the test needs there must be written before this object is made.
    explicit ReadOnlyFolder(const QString &dir)
        : m_dir(dir)
    {
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Write permission is needed again to delete what the folder holds; without it the removal of
    // the temporary folder in cleanup() would fail on its content.
    ~ReadOnlyFolder()
    {
        QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString m_dir;
};

// Content that a failing export must leave untouched. It is 18 bytes long, so it fits well below
// the 256 byte limit used in one of the failure rows.
const char kEarlierExport[] = "an earlier export\n";

}

// What a failing export's set-up leaves behind: the name to choose and what has to live while
// the export runs; skip says why the row cannot run here.
struct ExportFault
{
    // exportFailure() sets this to diagnostics.txt in the target folder before the set-up runs; a
    // set-up may choose another path, as the one for the missing folder does.
    QString file;
    bool earlierFile = true; // an earlier export sits at file and must stay as it was
    // Owners of different types in one list: a shared_ptr<void> made from a typed one still runs
    // the right destructor. Whatever is pushed here lasts until the fault itself goes, at the end
    // of exportFailure().
    std::vector<std::shared_ptr<void>> held;
    // Kept apart from held so that it can be ended on its own, before the results of the export
    // are checked.
    std::unique_ptr<FileSizeLimit> sizeLimit; // lifted right after the export
    bool asOrdinaryUser = false;              // root writes anywhere: export as nobody
    QString skip;
};
using ExportFaultSetup = std::function<void(const QString &folder, ExportFault &fault)>;
// The failure rows carry their set-up as a function, which needs a meta type just as FrameAction
// does.
Q_DECLARE_METATYPE(ExportFaultSetup)

QByteArray tst_TabbedDialog::configWith(const QByteArray &from, const QByteArray &to)
{
    // Without arguments the file comes back unchanged. An empty result stands for a problem, and
    // startPlugin() turns that into a failed test.
    QFile file(QFINDTESTDATA("data/config.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray xml = file.readAll();
    if (!from.isEmpty()) {
        // A snippet that is no longer in the file must not pass unnoticed: the test would then run
        // on the unchanged configuration and check nothing. Returning empty makes openDialog()
        // fail instead.
        if (!xml.contains(from))
            return QByteArray();
        // Replaces each occurrence of the snippet, so a snippet has to be long enough to name a
        // single place. An empty replacement removes it, which is how the rows without a prompt
        // are made.
        xml.replace(from, to);
    }
    return xml;
}

// Gives an empty path when the file is not found; exportMatchesGolden() checks for that before it
// compares.
QString tst_TabbedDialog::goldenFile(const QString &name)
{
    return QFINDTESTDATA(QStringLiteral("data/") + name);
}

void tst_TabbedDialog::initTestCase()
{
    // The file dialog keeps its state in the user's settings: not in the real home's.
    m_settingsHome = std::make_unique<QTemporaryDir>();
    // A QTemporaryDir can fail to be created without throwing; its path would then be no use as a
    // settings folder.
    QVERIFY(m_settingsHome->isValid());
    // Has to happen before the first file dialog is created, since the settings location is taken
    // from the environment. All later rows share this one folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settingsHome->path()));
    // Checked once up front, so that a wrong data path shows as one clear failure and not as a
    // failure in each test.
    QVERIFY(!QFINDTESTDATA("data/config.xml").isEmpty());
    QVERIFY(!QFINDTESTDATA("data/modem.json").isEmpty());
}

void tst_TabbedDialog::init()
{
    // Installed again for every row because cleanup() removes it and because a row may have put
    // another catalogue in its place.
    QVERIFY(Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"),
                                       QStringLiteral("DiagnosisPlugin"), QStringLiteral("en")));
    // Rows change the simulated modem's answers and make its calls fail, so each row starts from a
    // reset followed by the profile. Loading comes second, or the reset would undo it.
    ZemoSim::reset();
    QString error;
    QVERIFY2(ZemoSim::loadProfile(QFINDTESTDATA("data/modem.json"), &error), qPrintable(error));
    m_fixture = std::make_unique<PluginFixture>();
    QVERIFY(m_fixture->isValid());
    // This version is what the "Software version" row shows. It comes from a settings file and not
    // from the modem, which is why deviceUnavailable() expects it to stay when the modem is away.
    m_fixture->base().writeSettings("[version]\nversion=3.1.4\n");
    m_out = new QTemporaryDir;
    QVERIFY(m_out->isValid());
    m_fixture->siblings().configure(ZemoSim::hostSection());
    m_messages.clear();
    // The lambda captures this, so the handler must not outlive the row; cleanup() takes it away
    // first.
    CommonUtils::SetMessageHandler([this](const CommonUtils::Message &message) { m_messages.append(message); });
}

// Runs after a failed row too, and also when init() stopped half way, so each step has to cope
// with things that were never created.
void tst_TabbedDialog::cleanup()
{
    CommonUtils::SetMessageHandler(CommonUtils::MessageHandler());
    // exportMatchesGolden() turns the direction round and does not turn it back itself; the
    // direction belongs to the application and would carry over to the next row.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // The result is kept and checked on the last line. QVERIFY returns from the function on
    // failure, so checking here would leave the fixture, the output folder and the translation
    // behind. A missing fixture counts as clean.
    const bool singletonsGone = !m_fixture || m_fixture->tearDown();
    m_fixture.reset();
    // Deleting null is harmless, which covers a row whose init() failed before the folder was
    // made. The pointer is cleared so that it cannot be deleted twice.
    delete m_out;
    m_out = nullptr;
    Change::removeTranslation();
    QVERIFY2(singletonsGone, "the plug-in kept a reference after its teardown");
}

bool tst_TabbedDialog::startPlugin(const QByteArray &config)
{
    // configWith() reports a missing file or snippet as an empty array; stopping here turns that
    // into a failure of the calling test's QVERIFY.
    if (config.isEmpty())
        return false;
    m_fixture->base().writeConfig(config);
    return m_fixture->startPlugin() != nullptr;
}

bool tst_TabbedDialog::openDialog(const QByteArray &config)
{
    // The order matters: the plug-in has to exist before plugin() is used, and the tab widget is
    // there only once ShowWindow() has built the dialog. The first step that fails ends the chain.
    return startPlugin(config) && plugin()->ShowWindow(host()) && tabWidget();
}

ExtendDialog *tst_TabbedDialog::frame() const
{
    // Finds one dialog anywhere below the host. While two are open it does not say which one, so
    // the tests with an earlier and a current frame use findChildren() and compare pointers.
    return host()->findChild<ExtendDialog *>();
}

QTabWidget *tst_TabbedDialog::tabWidget() const
{
    return host()->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag")));
}

QPushButton *tst_TabbedDialog::button(const char *role) const
{
    // The role is the last part of the name: "Save" looks for pushButtonSave, with the prefix that
    // DialogShell::objectName() adds. Null means the button was not built, which
    // saveButtonOnlyForTrue() relies on.
    return host()->findChild<QPushButton *>(DialogShell::objectName(QStringLiteral("pushButton")
                                                                    + QLatin1String(role)));
}

QWidget *tst_TabbedDialog::page(const QString &tab) const
{
    QTabWidget *tabs = tabWidget();
    // The search goes through all descendants of the tab widget, so the page is found both as a
    // tab of its own and inside the scroll area of a tab.
    return tabs ? tabs->findChild<QWidget *>(DialogShell::pageObjectName(tab)) : nullptr;
}

QLabel *tst_TabbedDialog::nameLabel(const QString &tab, const QString &item) const
{
    // The search starts at the page and not at the host because an item name may occur on several
    // pages: "IMEI" is on Device and on Network status.
    QWidget *p = page(tab);
    return p ? p->findChild<QLabel *>(DialogShell::nameLabelObjectName(item)) : nullptr;
}

QLabel *tst_TabbedDialog::valueLabel(const QString &tab, const QString &item) const
{
    QWidget *p = page(tab);
    return p ? p->findChild<QLabel *>(DialogShell::valueLabelObjectName(item)) : nullptr;
}

QString tst_TabbedDialog::value(const QString &tab, const QString &item) const
{
    QLabel *label = valueLabel(tab, item);
    // The marker keeps a missing label apart from a label that is there but empty, as the labels
    // of a page not yet filled are.
    return label ? label->text() : QStringLiteral("<no label>");
}

// Changes the page as a click on its tab would, so the plug-in's own handling of the page change
// runs. A tab widget reports a change only when the index differs, so a test that wants the
// current page filled again goes to another page first. A failure here marks the test as failed
// but does not stop the caller.
void tst_TabbedDialog::switchTo(const QString &tab)
{
    QWidget *p = page(tab);
    QVERIFY2(p, qPrintable(tab));
    // A page taller than the tab widget is held by a scroll area of its tab.
    QTabWidget *tabs = tabWidget();
    // indexOf() knows only direct tabs and gives -1 for a page inside a scroll area. The loop then
    // looks for the scroll area that holds the page, and ends as soon as index is no longer
    // negative.
    int index = tabs->indexOf(p);
    for (int i = 0; index < 0 && i < tabs->count(); ++i) {
        if (qobject_cast<QScrollArea *>(tabs->widget(i)) && tabs->widget(i)->isAncestorOf(p))
            index = i;
    }
    tabs->setCurrentIndex(index);
    QVERIFY2(index >= 0, qPrintable(tab));
    QCOMPARE(tabs->currentIndex(), index);
}

void tst_TabbedDialog::refresh()
{
    QPushButton *refreshButton = button("Refresh");
    QVERIFY(refreshButton);
    // click() runs the connected slots before it returns, so the new values can be compared right
    // after refresh().
    refreshButton->click();
}

bool tst_TabbedDialog::inForm(const QString &tab, const QString &item) const
{
    QWidget *p = page(tab);
    // The layout is asked for each time because the plug-in may replace a page's layout when the
    // network changes.
    auto *form = p ? qobject_cast<QFormLayout *>(p->layout()) : nullptr;
    QLabel *name = nameLabel(tab, item);
    QLabel *val = valueLabel(tab, item);
    if (!form || !name || !val)
        return false;
    // getWidgetPosition() reports row -1 for a widget that is not in the form. The test for
    // nameRow >= 0 below is therefore needed: two absent labels would otherwise agree on -1 and
    // count as a row.
    int nameRow = -1;
    int valueRow = -1;
    // The call needs somewhere to write the role; the value is not used here.
    QFormLayout::ItemRole role;
    form->getWidgetPosition(name, &nameRow, &role);
    form->getWidgetPosition(val, &valueRow, &role);
    return nameRow >= 0 && nameRow == valueRow;
}

// Gives two entries per form row, label first and field second, so entry 2 * n is the label of row
// n and entry 2 * n + 1 its value. Comparing two such lists compares the widgets themselves and
// not just their texts.
QList<QWidget *> tst_TabbedDialog::formWidgets(const QString &tab) const
{
    QList<QWidget *> widgets;
    QWidget *p = page(tab);
    auto *form = p ? qobject_cast<QFormLayout *>(p->layout()) : nullptr;
    for (int row = 0; form && row < form->rowCount(); ++row) {
        for (const QFormLayout::ItemRole role : {QFormLayout::LabelRole, QFormLayout::FieldRole}) {
            QLayoutItem *item = form->itemAt(row, role);
            // An empty cell becomes a null entry, which keeps the pairs aligned.
            widgets << (item ? item->widget() : nullptr);
        }
    }
    return widgets;
}

QStringList tst_TabbedDialog::deviceCalls() const
{
    // The names of the device functions called since the calls were last cleared. Tests clear them
    // right before the step they look at, or the calls made while the dialog was built would be
    // counted too.
    return ZemoSim::calls();
}

// An empty result means the dialog came and was answered without trouble. The outcome of the
// export itself is not part of it: that is read from m_messages and from the file.
QString tst_TabbedDialog::pressSave(const QString &fileName, FileDialogAnswerer::Answer answer)
{
    QPushButton *save = button("Save");
    if (!save)
        return QStringLiteral("no Save button");
    // Must exist before the click: the export runs inside click(), and the file dialog has to be
    // answered while that call has not returned yet.
    FileDialogAnswerer answerer(fileName, answer);
    save->click();
    m_fileDialogs = answerer.dialogCount();
    m_fileDialogDirectory = answerer.directory();
    m_fileDialogFilters = answerer.nameFilters();
    m_fileDialogName = answerer.initialFileName();
    m_fileDialogParent = answerer.dialogParent();
    // Checked after the members were copied, so m_fileDialogs is up to date in this case as well.
    // saveQuestionAnsweredByHost() expects exactly this text as its good result.
    if (!answerer.sawDialog())
        return QStringLiteral("no file dialog");
    return answerer.error();
}

// Both export messages: an OK box, modal, over the dialog's main widget.
void tst_TabbedDialog::expectMessageArguments(const CommonUtils::Message &message)
{
    QVERIFY(frame());
    QCOMPARE(message.parent, frame()->mainWidget());
    // One button, passed as a key that is not translated yet; the two other places stay empty.
    QCOMPARE(message.buttons, QStringList({"IDS_OK", "", ""}));
    QVERIFY(message.modal);
    QCOMPARE(int(message.flags), int(Qt::WindowCloseButtonHint));
}

bool tst_TabbedDialog::expectFailureMessage()
{
    // QCOMPARE leaves its function with a bare return, which does not compile in a function that
    // returns bool. The lambda gives it a void function to leave, and the outcome is read from the
    // test's state afterwards.
    [&] {
        // Exactly one message: a second one, or a success message beside the failure, fails here.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().icon, QMessageBox::Information);
        QCOMPARE(m_messages.first().caption, text(QStringLiteral("IDS_ERROR_CAPTION")));
        QCOMPARE(m_messages.first().text, text(QStringLiteral("IDS_EXPORTFAILURE_PROMPT")));
        expectMessageArguments(m_messages.first());
    }();
    // This is the state of the whole test function, so the result is also false when something
    // failed before this call.
    return !QTest::currentTestFailed();
}

bool tst_TabbedDialog::expectSuccessMessage()
{
    [&] {
        QCOMPARE(m_messages.size(), 1);
        // Success and failure share the same icon; the caption and the text are what tell them
        // apart.
        QCOMPARE(m_messages.first().icon, QMessageBox::Information);
        QCOMPARE(m_messages.first().caption, text(QStringLiteral("IDS_PROMPT_CAPTION")));
        QCOMPARE(m_messages.first().text, text(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT")));
        expectMessageArguments(m_messages.first());
    }();
    return !QTest::currentTestFailed();
}

// --- Construction ---------------------------------------------------------------------------

void tst_TabbedDialog::widgetTree()
{
    QVERIFY(openDialog());
    ExtendDialog *dialog = frame();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), host());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // Minimum and maximum are equal, which makes the window's size fixed.
    QCOMPARE(dialog->minimumSize(), QSize(425, 426));
    QCOMPARE(dialog->maximumSize(), QSize(425, 426));
    QCOMPARE(dialog->windowTitle(), text(QStringLiteral("IDS_PLUGIN_NAME")));
    QVERIFY(!dialog->windowTitle().isEmpty());
    QCOMPARE(dialog->widgetType(), WidgetTypeDialog);

    QWidget *main = dialog->mainWidget();
    QVERIFY(main);
    // The object names themselves are checked here, spelt out, so that a broken name helper fails.
    QCOMPARE(main->objectName(), QStringLiteral("DiagnosticsUIPlugin_widgetDiagnostic"));
    QTabWidget *tabs = tabWidget();
    QCOMPARE(tabs->parentWidget(), main);
    QCOMPARE(tabs->maximumSize(), QSize(420, 365));
    // A role name is passed on as the message, so a failure tells which of the buttons is missing.
    for (const char *role : {"Save", "Refresh", "Cancel"}) {
        QPushButton *b = button(role);
        QVERIFY2(b, role);
        QCOMPARE(b->parentWidget(), main);
    }
    QCOMPARE(button("Save")->text(), text(QStringLiteral("IDS_MAINFRM_SAVE_PROMPT")));
    QCOMPARE(button("Refresh")->text(), text(QStringLiteral("IDS_MAINFRM_REFRESH_PROMPT")));
    QCOMPARE(button("Cancel")->text(), text(QStringLiteral("IDS_MAINFRM_CANCEL_PROMPT")));
    // Enter pressed right after opening therefore goes to Cancel and not to Save or Refresh.
    QCOMPARE(dialog->focusWidget(), button("Cancel"));

    auto *vbox = qobject_cast<QVBoxLayout *>(main->layout());
    QVERIFY(vbox);
    QCOMPARE(vbox->objectName(), QStringLiteral("DiagnosticsUIPlugin_vboxLayoutMain"));
    QCOMPARE(vbox->count(), 2);
    auto *top = qobject_cast<QHBoxLayout *>(vbox->itemAt(0)->layout());
    auto *bottom = qobject_cast<QHBoxLayout *>(vbox->itemAt(1)->layout());
    QVERIFY(top && bottom);
    QCOMPARE(top->objectName(), QStringLiteral("DiagnosticsUIPlugin_hboxLayoutTop"));
    QCOMPARE(bottom->objectName(), QStringLiteral("DiagnosticsUIPlugin_hboxLayoutBottom"));
    QCOMPARE(top->count(), 1);
    QCOMPARE(top->itemAt(0)->widget(), tabs);

    // Pages in file order, the hidden tab left out; the SIM caption from the customisation.
    QStringList pages;
    // Names and captions are collected apart because they come from different places: the object
    // name from the tab's name, the caption from its resource key. The last page shows it: it is
    // named "Empty" but has the same caption as "Device".
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        pages << tabs->widget(i)->objectName();
        captions << tabs->tabText(i);
    }
    QCOMPARE(pages, QStringList({"DiagnosticsUIPlugin_DeviceTab", "DiagnosticsUIPlugin_Network settingsTab",
                                 "DiagnosticsUIPlugin_SIM/USIMTab", "DiagnosticsUIPlugin_Network statusTab",
                                 "DiagnosticsUIPlugin_EmptyTab"}));
    QCOMPARE(captions, QStringList({text("IDS_TAB_DEVICE"), text("IDS_TAB_NETWORK_SETTINGS"), QStringLiteral("USIM"),
                                    text("IDS_TAB_NETWORK_STATUS"), text("IDS_TAB_DEVICE")}));

    QLabel *name = nameLabel(Device, QStringLiteral("Device name"));
    QVERIFY(name);
    QCOMPARE(name->text(), text(QStringLiteral("IDS_MAINFRM_DEVICE_NAME")));
    // Minimum and maximum together fix the width of the name column at 215; the value label next
    // to it wraps instead.
    QCOMPARE(name->minimumWidth(), 215);
    QCOMPARE(name->maximumWidth(), 215);
    QVERIFY(valueLabel(Device, QStringLiteral("Device name"))->wordWrap());
    // A page not yet filled has rows without values.
    QVERIFY(value(NetSettings, QStringLiteral("APN")).isEmpty());
    QVERIFY(valueLabel(NetSettings, QStringLiteral("APN"))->wordWrap());
}

// clang-format off
void tst_TabbedDialog::rowsPerShownItem_data()
{
    // Each row names a page and the items it must show, in the order of the configuration.
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("Device, one row hidden")
        << Device
        << QStringList({"Device name", "Application port", "IMEI", "Hardware version", "Fireware version",
                        "Firmware version", "Software version"});
    QTest::newRow("Network settings") << NetSettings << QStringList({"APN", "Network selection mode"});
    QTest::newRow("SIM/USIM") << Sim
                              << QStringList({"IMSI number", "Own number(MSISDN)", "Messages in SIM/USIM",
                                              "Contacts in SIM/USIM", "SMSC(Message center number)",
                                              "PIN code status", "ICCID"});
    // Before its first fill every shown row is there, the LTE-only ones included.
    QTest::newRow("Network status")
        << NetStatus
        << QStringList({"Network name", "Network type", "Signal strength", "RSSI", "RSQUAL(BER)", "RSCP", "Ec/Io",
                        "Ec/No", "RSRP", "RSRQ", "PCI", "Cell ID", "LAC Code", "CS network registration",
                        "PS network registration", "PS network attachment", "IP address", "DNS server", "IMEI"});
    QTest::newRow("tab without items") << "Empty" << QStringList();
}
// clang-format on

void tst_TabbedDialog::rowsPerShownItem()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, rows);
    QVERIFY(openDialog());
    QWidget *p = page(tab);
    QVERIFY(p);
    auto *form = qobject_cast<QFormLayout *>(p->layout());
    QVERIFY(form);

    // The row labels' names are checked here, spelt out, so that a broken name helper fails.
    QStringList found;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        // Both cells are checked before they are followed: a row with one widget across both
        // columns has no label and field pair.
        QVERIFY(label && label->widget() && field && field->widget());
        const QString name = label->widget()->objectName();
        QVERIFY(name.startsWith(QLatin1String("DiagnosticsUIPlugin_label")));
        const QString item = name.mid(int(qstrlen("DiagnosticsUIPlugin_label")));
        // The value label is named after its name label with "Value" added, so item "IMEI" gives
        // DiagnosticsUIPlugin_labelIMEI and DiagnosticsUIPlugin_labelIMEIValue.
        QCOMPARE(field->widget()->objectName(), name + QStringLiteral("Value"));
        QCOMPARE(label->widget()->parentWidget(), p);
        QCOMPARE(field->widget()->parentWidget(), p);
        QVERIFY(!static_cast<QLabel *>(label->widget())->text().isEmpty());
        found << item;
    }
    QCOMPARE(found, rows);
    // No labels beyond the rows.
    QCOMPARE(p->findChildren<QLabel *>().size(), 2 * rows.size());
}

void tst_TabbedDialog::hiddenTabKeepsItsFlag()
{
    QVERIFY(openDialog());
    // Six tabs in the file, one hidden: five pages, six flags.
    QCOMPARE(tabWidget()->count(), 5);
    // One flag per tab of the file, the hidden one included. The tests below read the flags by
    // page index, though: 2 is SIM/USIM and 3 is Network status.
    QCOMPARE(DiagnosticsUIPluginInspector::tabFilledFlagCount(*plugin()), 6);
    QVERIFY(!page(QStringLiteral("Hidden")));
    QVERIFY(!host()->findChild<QLabel *>(DialogShell::nameLabelObjectName(QStringLiteral("Serial number"))));
}

// clang-format off
void tst_TabbedDialog::saveButtonOnlyForTrue_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("save");

    // The first row replaces the setting with itself; the others show that only the exact
    // lower-case "true" gives a Save button, and that a missing value or key counts as no.
    const QByteArray configured = "<item name=\"SaveButton\" value=\"true\"/>";
    QTest::newRow("true") << configured << true;
    QTest::newRow("True") << QByteArray("<item name=\"SaveButton\" value=\"True\"/>") << false;
    QTest::newRow("1") << QByteArray("<item name=\"SaveButton\" value=\"1\"/>") << false;
    QTest::newRow("yes") << QByteArray("<item name=\"SaveButton\" value=\"yes\"/>") << false;
    QTest::newRow("no value") << QByteArray("<item name=\"SaveButton\"/>") << false;
    QTest::newRow("no key") << QByteArray("<item name=\"Other\" value=\"true\"/>") << false;
}
// clang-format on

void tst_TabbedDialog::saveButtonOnlyForTrue()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, save);
    QVERIFY(openDialog(configWith("<item name=\"SaveButton\" value=\"true\"/>", setting)));
    QCOMPARE(button("Save") != nullptr, save);

    auto *bottom = host()->findChild<QHBoxLayout *>(DialogShell::objectName(QStringLiteral("hboxLayoutBottom")));
    QVERIFY(bottom);
    // Save (when there), 26, Refresh, 26, Cancel: the leading spacing stays without Save.
    QList<QWidget *> widgets;
    // The expected contents of the button row, with null standing for a spacer. With Save there
    // are five entries, without it four, beginning with the spacer.
    if (save)
        widgets << button("Save");
    widgets << nullptr << button("Refresh") << nullptr << button("Cancel");
    QCOMPARE(bottom->count(), widgets.size());
    for (int i = 0; i < widgets.size(); ++i) {
        QLayoutItem *item = bottom->itemAt(i);
        if (widgets.at(i)) {
            QCOMPARE(item->widget(), widgets.at(i));
            QCOMPARE(bottom->stretch(i), 0);
            QCOMPARE(item->alignment(), Qt::Alignment());
        } else {
            // spacerItem() is null for an item that holds a widget, so this also catches a button
            // where a gap belongs.
            QSpacerItem *spacer = item->spacerItem();
            QVERIFY2(spacer, qPrintable(QString::number(i)));
            QCOMPARE(spacer->sizeHint().width(), 26);
        }
    }
    QCOMPARE(bottom->contentsMargins(), QMargins(0, 0, 15, 0));
    QCOMPARE(bottom->alignment(), Qt::AlignRight);
}

// clang-format off
void tst_TabbedDialog::deviceCustomization_data()
{
    QTest::addColumn<QByteArray>("prompt");
    QTest::addColumn<QByteArray>("simCaptionKey");
    // The index of the page whose caption is replaced, or -1 when every caption keeps its
    // configured text.
    QTest::addColumn<int>("customisedPage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("messagesLabel");
    QTest::addColumn<QString>("contactsLabel");

    QTest::newRow("USIM") << QByteArray("<simmsgprompt>USIM</simmsgprompt>") << QByteArray("IDS_TAB_SIM") << 2
                          << "USIM" << "Messages in USIM" << "Contacts in USIM";
    // The prompt equals the text that is already there, so replacing it changes nothing to be
    // seen; with -1 each page is compared with its configured caption.
    QTest::newRow("no change") << QByteArray("<simmsgprompt>SIM/USIM</simmsgprompt>") << QByteArray("IDS_TAB_SIM")
                               << -1 << QString() << "Messages in SIM/USIM" << "Contacts in SIM/USIM";
    // Without any prompt the empty text replaces the SIM caption and the word in both labels.
    QTest::newRow("no prompt") << QByteArray() << QByteArray("IDS_TAB_SIM") << 2 << "" << "Messages in "
                               << "Contacts in ";
    // No caption names the SIM: the first page is relabelled.
    QTest::newRow("no SIM caption") << QByteArray("<simmsgprompt>UIM</simmsgprompt>")
                                    << QByteArray("IDS_TAB_NETWORK_STATUS") << 0 << "UIM" << "Messages in UIM"
                                    << "Contacts in UIM";
}
// clang-format on

void tst_TabbedDialog::deviceCustomization()
{
    QFETCH(QByteArray, prompt);
    QFETCH(QByteArray, simCaptionKey);
    QFETCH(int, customisedPage);
    QFETCH(QString, caption);
    QFETCH(QString, messagesLabel);
    QFETCH(QString, contactsLabel);

    QByteArray config = configWith("<simmsgprompt>USIM</simmsgprompt>", prompt);
    // Gives the SIM tab another caption key. In the rows that pass IDS_TAB_SIM this changes
    // nothing; in the last row no caption holds the SIM word any more, which leads to the first
    // page being relabelled.
    config.replace("resourceID=\"IDS_TAB_SIM\"", "resourceID=\"" + simCaptionKey + "\"");
    QVERIFY(openDialog(config));
    // The English texts hold the word that is replaced.
    QCOMPARE(text(QStringLiteral("IDS_MAINFRM_SIM_MESSAGE_CONTENT_PROMPT")), QStringLiteral("Messages in SIM/USIM"));

    QTabWidget *tabs = tabWidget();
    // The captions as the configuration alone would give them, in page order. The loop below swaps
    // in the customised text for the one page the row names.
    const QStringList configured = {text("IDS_TAB_DEVICE"), text("IDS_TAB_NETWORK_SETTINGS"),
                                    text(QString::fromLatin1(simCaptionKey)), text("IDS_TAB_NETWORK_STATUS"),
                                    text("IDS_TAB_DEVICE")};
    QCOMPARE(tabs->count(), configured.size());
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), i == customisedPage ? caption : configured.at(i));
    QCOMPARE(nameLabel(Sim, QStringLiteral("Messages in SIM/USIM"))->text(), messagesLabel);
    QCOMPARE(nameLabel(Sim, QStringLiteral("Contacts in SIM/USIM"))->text(), contactsLabel);
    // Other labels keep their text.
    QCOMPARE(nameLabel(Sim, QStringLiteral("IMSI number"))->text(), text(QStringLiteral("IDS_MAINFRM_IMSI")));
}

void tst_TabbedDialog::tabWithoutItemList()
{
    QVERIFY(startPlugin(configWith()));
    // Only a record built outside the file can lack its item list.
    DiagnosticsConfigParse *config = DiagnosticsConfigParse::GetInstance();
    // Gives back the reference taken in the line above, so that the check for leftover singletons
    // in cleanup() still holds. The pointer stays in use afterwards, which relies on the plug-in
    // keeping its own reference while it runs.
    DiagnosticsConfigParse::DestroyInstance();
    // The record's item list pointer is never set, and that is the fault under test. Name and
    // caption key are valid, so nothing else about the tab can be the cause.
    DiagTabInfo broken;
    broken.name = QStringLiteral("Broken");
    broken.resourceID = QStringLiteral("IDS_TAB_DEVICE");
    // Put in at index 1, behind Device: this shows what becomes of the page before the broken one
    // and of the pages after it.
    config->GetTabInformation()->insert(1, broken);

    // Must be made before ShowWindow(), since the lines to look for are written during that call.
    TraceCapture trace;
    QVERIFY(!plugin()->ShowWindow(host()));
    QCOMPARE(trace.matching(QStringLiteral("createTab: Input Parameter has a problem")).size(), 1);
    QCOMPARE(trace.matching(QStringLiteral("Creation of dialog is failed")).size(), 1);
    // A failed construction leaves the frame behind as a child of the host, built but not shown.
    QVERIFY(frame());
    QVERIFY(!frame()->isVisible());
    // The tabs after the broken one got no rows; the first page was filled all the same.
    QVERIFY(page(NetSettings));
    QVERIFY(!nameLabel(NetSettings, QStringLiteral("APN")));
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));
}

void tst_TabbedDialog::emptyTabList()
{
    QVERIFY(startPlugin("<zemodoc><function><item name=\"SaveButton\" value=\"true\"/></function></zemodoc>"));
    // Cleared after the plug-in has started, so that calls made by its Init are not counted below.
    ZemoSim::clearCalls();
    QVERIFY(plugin()->ShowWindow(host()));
    QVERIFY(frame()->isVisible());
    QCOMPARE(tabWidget()->count(), 0);
    QCOMPARE(DiagnosticsUIPluginInspector::tabFilledFlagCount(*plugin()), 0);
    // With no page at all there is no current page to fill; this and the export must do nothing
    // harmful and ask the device for nothing, which the last check confirms.
    refresh();
    QVERIFY(pressSave(outPath(QStringLiteral("empty.txt"))).isEmpty());
    QVERIFY(expectSuccessMessage());
    QCOMPARE(readFileBytes(outPath(QStringLiteral("empty.txt"))), QByteArray());
    // Only the device type was asked, for choosing the dialog.
    QCOMPARE(deviceCalls(), QStringList({"DevSrv_GetProductType"}));
}

// --- Values ---------------------------------------------------------------------------------

// clang-format off
void tst_TabbedDialog::valueResolution_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("item");
    // The device function to make fail, or an empty string when the device answers everything.
    QTest::addColumn<QString>("failingFunction");
    QTest::addColumn<QString>("expected");

    // An expected value that starts with IDS_ is a key, which valueResolution() translates before
    // it compares; other values are compared as they are.
    const QString unknown = QStringLiteral("IDS_MAINFRM_UNKNOWN");
    QTest::newRow("Device IMEI") << Device << "IMEI" << QString() << "490154203237518";
    QTest::newRow("Network settings uses the device table") << NetSettings << "IMEI" << QString()
                                                            << "490154203237518";
    // The item names are matched literally, the misspelling included. Correcting it in one place
    // only would turn the firmware row into "unknown".
    QTest::newRow("misspelt name selects the firmware") << Device << "Fireware version" << QString() << "FW-2.4.1";
    QTest::newRow("correct spelling is unknown") << Device << "Firmware version" << QString() << unknown;
    // The same item as in the first row, but the tab decides which tables are searched, and those
    // of Network status do not hold the IMEI.
    QTest::newRow("Network status falls through both tables") << NetStatus << "IMEI" << QString() << unknown;
    QTest::newRow("Network status second table") << NetStatus << "IP address" << QString() << "192.0.2.17";
    QTest::newRow("tab name in other case") << "network status" << "Network name" << QString() << unknown;
    QTest::newRow("unknown tab") << "Other" << "IMEI" << QString() << unknown;
    QTest::newRow("SIM table") << Sim << "IMSI number" << QString() << "262011234567890";
    QTest::newRow("failed query") << Device << "IMEI" << "DevSrv_GetImeiInfo" << unknown;
    QTest::newRow("RSSI unknown key translated") << NetStatus << "RSSI" << "NetSrv_GetRowRSSI" << unknown;
    QTest::newRow("translated key") << NetStatus << "PS network attachment" << QString() << "IDS_LANG_ATTACHED";
}
// clang-format on

void tst_TabbedDialog::valueResolution()
{
    QFETCH(QString, tab);
    QFETCH(QString, item);
    QFETCH(QString, failingFunction);
    QFETCH(QString, expected);
    if (!failingFunction.isEmpty())
        ZemoSim::setResult(failingFunction, 1);
    QVERIFY(startPlugin(configWith()));
    QString value;
    // Asks for a single value directly, without a dialog, so the lookup is tested apart from the
    // pages and their fills.
    plugin()->getValueLabelVal(tab, item, value);
    QCOMPARE(value, expected.startsWith(QLatin1String("IDS_")) ? text(expected) : expected);
    // A value that cannot be had is shown as the text for unknown, never as an empty label.
    QVERIFY(!value.isEmpty());
}

// clang-format off
void tst_TabbedDialog::pinStatusFallback_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");

    // The small catalogue translates only "ready" and the unknown text.
    QTest::newRow("not initialised, untranslated") << 0 << "the PIN doesn't Initialized";
    QTest::newRow("ready") << 1 << "ready";
    QTest::newRow("other key, untranslated") << 2 << "n/a";
}
// clang-format on

void tst_TabbedDialog::pinStatusFallback()
{
    QFETCH(int, state);
    QFETCH(QString, expected);
    // Takes the place of the English catalogue from init(). A key it lacks has to fall back: state
    // 0 to a fixed English text, state 2 to the catalogue's text for unknown, "n/a".
    QVERIFY(Change::installTranslation(QStringLiteral(TABBED_TEST_QM_DIR), QStringLiteral("DiagnosisPlugin"),
                                       QStringLiteral("xx")));
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetPinStatus"), {{"state", state}});
    QVERIFY(startPlugin(configWith()));
    QString value;
    plugin()->getValueLabelVal(Sim, QStringLiteral("PIN code status"), value);
    QCOMPARE(value, expected);
}

// --- Fills ----------------------------------------------------------------------------------

void tst_TabbedDialog::firstPageFilledDuringConstruction()
{
    QVERIFY(openDialog());
    // Only the page that is in front when the dialog opens is read; the others wait until they are
    // switched to, which spares the device the queries.
    QVERIFY(DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 0));
    for (int i = 1; i < DiagnosticsUIPluginInspector::tabFilledFlagCount(*plugin()); ++i)
        QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), i));
    QCOMPARE(value(Device, QStringLiteral("Device name")), QStringLiteral("Bench Modem"));
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));
    QCOMPARE(value(Device, QStringLiteral("Hardware version")), QStringLiteral("HW-B3"));
    QCOMPARE(value(Device, QStringLiteral("Fireware version")), QStringLiteral("FW-2.4.1"));
    // Shown beside the misspelt item on the same page: the correct spelling is the one the lookup
    // does not know.
    QCOMPARE(value(Device, QStringLiteral("Firmware version")), text(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
    QCOMPARE(value(Device, QStringLiteral("Software version")), QStringLiteral("3.1.4"));
    // Adding the pages filled nothing else.
    QVERIFY(value(Sim, QStringLiteral("IMSI number")).isEmpty());
    QVERIFY(value(NetStatus, QStringLiteral("IP address")).isEmpty());
    const QStringList calls = deviceCalls();
    QVERIFY(calls.contains(QStringLiteral("DevSrv_GetImeiInfo")));
    // filter() matches parts of names, so an empty result means that no call containing the text
    // was made.
    QVERIFY(calls.filter(QStringLiteral("DevSrv_GetImsiInfo")).isEmpty());
    QVERIFY(calls.filter(QStringLiteral("NetSrv_GetIPAddress")).isEmpty());
}

void tst_TabbedDialog::filledPageIsNotReadAgain()
{
    QVERIFY(openDialog());
    switchTo(Sim);
    QCOMPARE(value(Sim, QStringLiteral("IMSI number")), QStringLiteral("262011234567890"));
    QVERIFY(DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 2));

    // New device values are not read on the way back to filled pages.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImeiInfo"), {{"imei", "111111111111111"}});
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImsiInfo"), {{"imsi", "999999999999999"}});
    // Cleared after the new answers are set and before the switches, so the empty list below
    // speaks for the three page changes alone.
    ZemoSim::clearCalls();
    switchTo(Device);
    switchTo(Sim);
    switchTo(Device);
    QCOMPARE(deviceCalls(), QStringList());
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));
    QCOMPARE(value(Sim, QStringLiteral("IMSI number")), QStringLiteral("262011234567890"));

    // Refresh reads the current page again, and leaves the flags alone.
    refresh();
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("111111111111111"));
    QVERIFY(deviceCalls().contains(QStringLiteral("DevSrv_GetImeiInfo")));
    QVERIFY(deviceCalls().filter(QStringLiteral("DevSrv_GetImsiInfo")).isEmpty());
    QVERIFY(DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 0));
    // Network settings was never opened: a refresh reads the current page and must not mark
    // another one as filled.
    QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 1));
}

void tst_TabbedDialog::networkStatusReadAtEverySwitch()
{
    QVERIFY(openDialog());
    switchTo(NetStatus);
    QCOMPARE(value(NetStatus, QStringLiteral("IP address")), QStringLiteral("192.0.2.17"));
    QCOMPARE(value(NetStatus, QStringLiteral("Network name")), QStringLiteral("Test Net"));
    // The flag stays down even though the page has just been filled. That is what makes the
    // plug-in read this page again at each switch, while pages with a raised flag are left alone.
    QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 3));

    ZemoSim::setFunction(QStringLiteral("NetSrv_GetIPAddress"), {{"address", "198.51.100.4"}});
    switchTo(Device);
    // Cleared only after leaving the page, so that the one call counted below belongs to the
    // switch back.
    ZemoSim::clearCalls();
    switchTo(NetStatus);
    QCOMPARE(value(NetStatus, QStringLiteral("IP address")), QStringLiteral("198.51.100.4"));
    QCOMPARE(deviceCalls().filter(QStringLiteral("NetSrv_GetIPAddress")).size(), 1);
    QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 3));
}

void tst_TabbedDialog::refreshFollowsTheNetwork()
{
    // Two groups of rows that exclude each other: one is shown while the status bar reports LTE,
    // the other while it does not. The remaining rows are there in both cases.
    const QStringList lteOnly = {"RSRP", "RSRQ", "PCI"};
    const QStringList otherOnly = {"CS network registration", "PS network registration"};
    QVERIFY(openDialog());
    switchTo(NetStatus);
    for (const QString &item : lteOnly) {
        QVERIFY2(!inForm(NetStatus, item), qPrintable(item));
        QVERIFY(nameLabel(NetStatus, item)->isHidden());
        QVERIFY(valueLabel(NetStatus, item)->isHidden());
    }
    for (const QString &item : otherOnly)
        QVERIFY2(inForm(NetStatus, item) && !nameLabel(NetStatus, item)->isHidden(), qPrintable(item));
    QCOMPARE(value(NetStatus, QStringLiteral("CS network registration")), text(QStringLiteral("IDS_LANG_ROAMING")));

    // The answer is read at the next fill and not pushed to the page, so each change here is
    // followed by a refresh.
    m_fixture->siblings().statusBar.lte = true;
    refresh();
    for (const QString &item : lteOnly)
        QVERIFY2(inForm(NetStatus, item) && !valueLabel(NetStatus, item)->isHidden(), qPrintable(item));
    for (const QString &item : otherOnly) {
        QVERIFY2(!inForm(NetStatus, item), qPrintable(item));
        QVERIFY(nameLabel(NetStatus, item)->isHidden());
        QVERIFY(valueLabel(NetStatus, item)->isHidden());
    }
    QCOMPARE(value(NetStatus, QStringLiteral("PCI")), QStringLiteral("301"));
    // The rows keep their order; the other rows stay.
    QVERIFY(inForm(NetStatus, QStringLiteral("Network name")));
    auto *form = static_cast<QFormLayout *>(page(NetStatus)->layout());
    int rsrpRow = -1;
    int cellRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(nameLabel(NetStatus, QStringLiteral("RSRP")), &rsrpRow, &role);
    form->getWidgetPosition(nameLabel(NetStatus, QStringLiteral("Cell ID")), &cellRow, &role);
    // RSRP, RSRQ and PCI come back to their old place, with Cell ID right behind them. Rows that
    // were added at the end of the form instead would give another distance.
    QCOMPARE(cellRow, rsrpRow + 3);
    // 19 items are listed for the page and the two registration rows are out, which leaves 17.
    // Rows that were hidden but still in the form would be counted too.
    QCOMPARE(form->rowCount(), 19 - 2);

    m_fixture->siblings().statusBar.lte = false;
    refresh();
    for (const QString &item : lteOnly)
        QVERIFY2(!inForm(NetStatus, item) && nameLabel(NetStatus, item)->isHidden(), qPrintable(item));
    for (const QString &item : otherOnly)
        QVERIFY2(inForm(NetStatus, item), qPrintable(item));
}

namespace {

// Groups of rows that come and go together. The table below adds them up to say what a network
// hides; the order in such a sum does not matter, since each row is taken out by its name.
const QStringList kNrRows = {"SS-RSRP", "SS-RSRQ", "SS-SINR", "NR cell ID", "NR TAC"};
const QStringList kLteRows = {"RSRP", "RSRQ", "PCI"};
const QStringList kRegistrationRows = {"CS network registration", "PS network registration"};

// The Network status rows of configWithNrRows(), in the page's order.
const QStringList kNetworkStatusRows = {"Network name",
                                        "Network type",
                                        "Signal strength",
                                        "RSSI",
                                        "RSQUAL(BER)",
                                        "RSCP",
                                        "Ec/Io",
                                        "Ec/No",
                                        "RSRP",
                                        "RSRQ",
                                        "PCI",
                                        "LTE SINR",
                                        "SS-RSRP",
                                        "SS-RSRQ",
                                        "SS-SINR",
                                        "NR cell ID",
                                        "NR TAC",
                                        "Cell ID",
                                        "LAC Code",
                                        "CS network registration",
                                        "PS network registration",
                                        "PS network attachment",
                                        "IP address",
                                        "DNS server",
                                        "IMEI"};

// Where the modem is: the status bar's LTE answer, the operator's access technology (-1: the
// operator query fails, as on a CDMA network), whether the modem gives the LTE SINR.
struct NetworkSetting
{
    bool lte;
    int act;
    bool lteSinr;
};

// False when the simulated modem refused a value.
bool simulateNetwork(const NetworkSetting &network)
{
    // The &= form still makes every call after one was refused, so the modem is set up as far as
    // possible and the result tells that something went wrong.
    bool taken = true;
    if (network.act < 0)
        ZemoSim::setResult(QStringLiteral("NetSrv_GetCurPlmn"), 1);
    else
        taken &= ZemoSim::setFunction(QStringLiteral("NetSrv_GetCurPlmn"),
                                      {{"mode", 0}, {"act", network.act}, {"long", "Test Net"}, {"short", "TN"}});
    // In dB as a profile writes them; the library's records hold them in tenths.
    taken &= ZemoSim::setFunction(QStringLiteral("NetSrv_GetNrSignalQuality"),
                                  {{"rsrp", -105}, {"rsrq", -18.5}, {"sinr", 16.5}});
    // JSON numbers are doubles. The cell identity has 36 bits, well within the 53 bits a double
    // holds exactly, so it arrives unchanged.
    taken &= ZemoSim::setFunction(QStringLiteral("NetSrv_GetNrRegState"),
                                  {{"status", 1}, {"tac", 0xA1B2}, {"nci", double(0xFF0000105ull)}});
    if (network.lteSinr)
        taken &= ZemoSim::setFunction(QStringLiteral("NetSrv_GetLteSinr"), {{"sinr", -7}});
    else
        ZemoSim::setResult(QStringLiteral("NetSrv_GetLteSinr"), 1);
    return taken;
}

}

// The struct sits in an unnamed namespace, but the macro must be used outside it, at global scope.
Q_DECLARE_METATYPE(NetworkSetting)

QByteArray tst_TabbedDialog::configWithNrRows()
{
    const QByteArray pci = "<item name=\"PCI\" resourceID=\"IDS_MAINFRM_PCI\"/>";
    // The PCI row is replaced by itself followed by six more, so the new rows stand between PCI
    // and Cell ID as in kNetworkStatusRows: 19 rows become 25.
    return configWith(pci, pci
                               + "<item name=\"LTE SINR\" resourceID=\"IDS_MAINFRM_LTE_SINR\"/>"
                                 "<item name=\"SS-RSRP\" resourceID=\"IDS_MAINFRM_NR_RSRP\"/>"
                                 "<item name=\"SS-RSRQ\" resourceID=\"IDS_MAINFRM_NR_RSRQ\"/>"
                                 "<item name=\"SS-SINR\" resourceID=\"IDS_MAINFRM_NR_SINR\"/>"
                                 "<item name=\"NR cell ID\" resourceID=\"IDS_MAINFRM_NR_CELL_ID\"/>"
                                 "<item name=\"NR TAC\" resourceID=\"IDS_MAINFRM_NR_TAC\"/>");
}

// clang-format off
void tst_TabbedDialog::networkRowsFollowTheNetwork_data()
{
    QTest::addColumn<NetworkSetting>("network");
    // The rows that must be missing, so that a row added to the page is expected on every network
    // until it is listed here.
    QTest::addColumn<QStringList>("hidden");

    const QStringList lteSinr = {"LTE SINR"};
    QTest::newRow("LTE") << NetworkSetting{true, 7, false} << kRegistrationRows + lteSinr + kNrRows;
    QTest::newRow("LTE with its SINR") << NetworkSetting{true, 7, true} << kRegistrationRows + kNrRows;
    // E-UTRA on a 5G core is still LTE on the air.
    QTest::newRow("LTE on a 5G core") << NetworkSetting{true, 10, true} << kRegistrationRows + kNrRows;
    // Dual connectivity shows both groups at once: the status bar says LTE and the operator's
    // technology brings the NR rows, so only the registration rows go.
    QTest::newRow("5G NSA") << NetworkSetting{true, 13, true} << kRegistrationRows;
    QTest::newRow("5G NSA without the LTE SINR") << NetworkSetting{true, 13, false} << kRegistrationRows + lteSinr;
    // Not LTE for the status bar: the LTE rows go as on any other network, the NR rows come.
    QTest::newRow("5G SA") << NetworkSetting{false, 11, true} << kLteRows + lteSinr;
    QTest::newRow("5G SA on NG-RAN") << NetworkSetting{false, 12, true} << kLteRows + lteSinr;
    QTest::newRow("WCDMA") << NetworkSetting{false, 2, true} << kLteRows + lteSinr + kNrRows;
    QTest::newRow("GSM") << NetworkSetting{false, 0, false} << kLteRows + lteSinr + kNrRows;
    QTest::newRow("CDMA, no operator's access technology") << NetworkSetting{false, -1, true}
                                                            << kLteRows + lteSinr + kNrRows;
    // The status bar's answer alone decides the LTE and registration rows.
    QTest::newRow("dual connectivity the status bar does not count as LTE")
        << NetworkSetting{false, 13, true} << kLteRows + lteSinr;
}
// clang-format on

// The page and the export show the same rows in the same order: the Network status rows the
// network has, each with the value the device gives.
void tst_TabbedDialog::networkRowsFollowTheNetwork()
{
    QFETCH(NetworkSetting, network);
    QFETCH(QStringList, hidden);
    QVERIFY(simulateNetwork(network));
    m_fixture->siblings().statusBar.lte = network.lte;
    QVERIFY(openDialog(configWithNrRows()));
    switchTo(NetStatus);

    // More rows than the tab widget has room for: the page scrolls and keeps its form.
    QVERIFY(qobject_cast<QScrollArea *>(tabWidget()->currentWidget()));
    QCOMPARE(static_cast<QScrollArea *>(tabWidget()->currentWidget())->widget(), page(NetStatus));

    // Starts from all 25 rows and takes the hidden ones out, keeping the order. For plain LTE
    // without its SINR that is 25 - 2 - 1 - 5 = 17 rows. removeOne() is false for a name that is
    // not in the list, which catches a misspelt row in the table.
    QStringList expected = kNetworkStatusRows;
    for (const QString &row : hidden)
        QVERIFY2(expected.removeOne(row), qPrintable(row));
    QStringList shown;
    QStringList shownLines;
    const QList<QWidget *> widgets = formWidgets(NetStatus);
    // Steps through label and value together; the bound i + 1 keeps the second access inside the
    // list.
    for (int i = 0; i + 1 < widgets.size(); i += 2) {
        QVERIFY(widgets.at(i) && widgets.at(i + 1));
        shown << widgets.at(i)->objectName().mid(int(qstrlen("DiagnosticsUIPlugin_label")));
        // Builds the line the export is expected to write for this row, caption and value with a
        // space between, so page and file can be compared at the end.
        shownLines << static_cast<QLabel *>(widgets.at(i))->text() + QLatin1Char(' ')
                          + static_cast<QLabel *>(widgets.at(i + 1))->text();
    }
    QCOMPARE(shown, expected);
    // Leaving the form is not enough: the labels are still children of the page and would be drawn
    // over it if they were not hidden.
    for (const QString &row : hidden) {
        QVERIFY2(nameLabel(NetStatus, row)->isHidden(), qPrintable(row));
        QVERIFY2(valueLabel(NetStatus, row)->isHidden(), qPrintable(row));
    }

    // Refresh keeps the rows as they are, and asks for the network beyond the LTE answer once.
    ZemoSim::clearCalls();
    refresh();
    // The same widgets in the same places, which is stricter than equal texts: a rebuild with new
    // labels would fail.
    QCOMPARE(formWidgets(NetStatus), widgets);
    QCOMPARE(deviceCalls().count(QStringLiteral("NetSrv_GetCurPlmn")), 1);
    // Once for the question, once for the row's value (a fill reads hidden rows too).
    QCOMPARE(deviceCalls().count(QStringLiteral("NetSrv_GetLteSinr")), 2);

    const QString file = outPath(QStringLiteral("diagnostics.txt"));
    const QString complaint = pressSave(file);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    const QStringList lines = QString::fromUtf8(readFileBytes(file)).split(QLatin1Char('\n'));
    const int caption = int(lines.indexOf(text(QStringLiteral("IDS_TAB_NETWORK_STATUS"))));
    QVERIFY(caption >= 0);
    const int end = int(lines.indexOf(QString(), caption));
    QCOMPARE(lines.mid(caption + 1, end - caption - 1), shownLines);
}

// clang-format off
void tst_TabbedDialog::nrValues_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("expected");

    const QString signal = QStringLiteral("NetSrv_GetNrSignalQuality");
    const QString registration = QStringLiteral("NetSrv_GetNrRegState");
    const QString unknown = QStringLiteral("IDS_MAINFRM_UNKNOWN");
    // The profile in dB, the record in tenths of a dB: SS-RSRP in whole dBm, the half-dB values
    // with one decimal. A plug-in that took the record for whole dB would show "-185".
    QTest::newRow("SS-RSRP") << "SS-RSRP" << signal << QJsonObject{{"rsrp", -105}} << "-105";
    QTest::newRow("SS-RSRQ half dB") << "SS-RSRQ" << signal << QJsonObject{{"rsrq", -18.5}} << "-18.5";
    // The decimal is written even when it is zero, so that all values of this row look alike.
    QTest::newRow("SS-RSRQ whole dB keeps its decimal") << "SS-RSRQ" << signal << QJsonObject{{"rsrq", -7}} << "-7.0";
    QTest::newRow("SS-SINR") << "SS-SINR" << signal << QJsonObject{{"sinr", 16.5}} << "16.5";
    QTest::newRow("SS-SINR below zero") << "SS-SINR" << signal << QJsonObject{{"sinr", -0.5}} << "-0.5";
    QTest::newRow("SS-SINR zero") << "SS-SINR" << signal << QJsonObject{{"sinr", 0}} << "0.0";
    // The record holds another value but not the one asked for: this has to read as unknown and
    // not as zero, which the row above shows to be a valid value.
    QTest::newRow("value the record lacks") << "SS-RSRQ" << signal << QJsonObject{{"rsrp", -105}} << unknown;
    // The value is in the record, but the call reports a failure, and the failure wins.
    QTest::newRow("signal call fails") << "SS-RSRP" << signal << QJsonObject{{"rsrp", -105}, {"result", 1}} << unknown;
    QTest::newRow("NR cell ID in hex") << "NR cell ID" << registration
                                       << QJsonObject{{"nci", double(0xFF0000105ull)}} << "FF0000105";
    // 36 bits are exactly nine hexadecimal digits; a value cut to 32 bits on the way would lose
    // the first one.
    QTest::newRow("NR cell ID, all 36 bits") << "NR cell ID" << registration
                                             << QJsonObject{{"nci", double(0xFFFFFFFFFull)}} << "FFFFFFFFF";
    // 0xA1B2 has four digits and is filled up with zeros to six; the cell identity is filled up to
    // nine in the same way, as the next row shows.
    QTest::newRow("NR TAC in hex, its six digits") << "NR TAC" << registration << QJsonObject{{"tac", 0xA1B2}} << "00A1B2";
    QTest::newRow("NR cell ID, leading zeros") << "NR cell ID" << registration
                                               << QJsonObject{{"nci", double(0x12345A7)}} << "0012345A7";
    QTest::newRow("NR TAC lacking") << "NR TAC" << registration << QJsonObject{{"nci", 5}} << unknown;
    QTest::newRow("LTE SINR") << "LTE SINR" << "NetSrv_GetLteSinr" << QJsonObject{{"sinr", 16.5}} << "16.5";
    QTest::newRow("LTE SINR fails") << "LTE SINR" << "NetSrv_GetLteSinr" << QJsonObject{{"result", 1}} << unknown;
}
// clang-format on

void tst_TabbedDialog::nrValues()
{
    QFETCH(QString, item);
    QFETCH(QString, function);
    QFETCH(QJsonObject, record);
    QFETCH(QString, expected);
    QString error;
    // Set before the plug-in starts. A record the simulator refuses is reported with its reason,
    // so a typing error in the table does not look like a wrong value.
    QVERIFY2(ZemoSim::setFunction(function, record, &error), qPrintable(error));
    QVERIFY(startPlugin(configWithNrRows()));
    QString value;
    plugin()->getValueLabelVal(NetStatus, item, value);
    QCOMPARE(value, expected.startsWith(QLatin1String("IDS_")) ? text(expected) : expected);
}

// While the modem is away nothing asks it: the NR rows go, and the page keeps its other rows.
void tst_TabbedDialog::nrRowsWithoutTheDevice()
{
    QVERIFY(simulateNetwork({true, 13, true}));
    m_fixture->siblings().statusBar.lte = true;
    QVERIFY(openDialog(configWithNrRows()));
    switchTo(NetStatus);
    QVERIFY(inForm(NetStatus, QStringLiteral("SS-RSRP")));
    QCOMPARE(value(NetStatus, QStringLiteral("SS-RSRQ")), QStringLiteral("-18.5"));

    // From this event on, a fill asks the device nothing, as the empty call list below shows;
    // event 6000 further down ends that state. The result is checked because an event nobody
    // received would leave the test without a subject.
    QVERIFY(ZemoSim::fireEvent(6601) > 0);
    ZemoSim::clearCalls();
    refresh();
    QCOMPARE(deviceCalls(), QStringList());
    for (const QString &row : kNrRows + QStringList{"LTE SINR"})
        QVERIFY2(!inForm(NetStatus, row) && nameLabel(NetStatus, row)->isHidden(), qPrintable(row));
    // The LTE rows follow the status bar and not the modem, so they stay while the modem is away.
    QVERIFY(inForm(NetStatus, QStringLiteral("RSRP")));

    QVERIFY(ZemoSim::fireEvent(6000) > 0);
    refresh();
    // The rows come back with the next refresh and with their values; the dialog does not have to
    // be opened again.
    QVERIFY(inForm(NetStatus, QStringLiteral("SS-RSRP")));
    QCOMPARE(value(NetStatus, QStringLiteral("SS-SINR")), QStringLiteral("16.5"));
}

namespace {

// Counts the show and hide events a widget gets, and the queued calls (a layout that takes a
// widget on a visible page queues its show).
class ShowEventCounter : public QObject
{
public:
    int shows = 0;
    int queued = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hiding and showing a row again would leave the page as it was but flicker on screen;
        // counting both kinds of event makes that visible to the test.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++shows;
        else if (event->type() == QEvent::MetaCall)
            ++queued;
        // Passes the event on: the filter counts and never swallows, so the labels behave as they
        // would without it.
        return QObject::eventFilter(watched, event);
    }
};

// What happens between two builds of the same page: nothing, a change of network in either
// direction, the loss of one item's labels, or an item turned off in the list.
enum class RowChange { None, NetworkTurnsLte, NetworkLeavesLte, LabelsDeleted, ItemHidden };

}

Q_DECLARE_METATYPE(RowChange)

// clang-format off
void tst_TabbedDialog::unchangedFillKeepsRows_data()
{
    QTest::addColumn<bool>("lte");
    QTest::addColumn<bool>("byRefresh");
    QTest::newRow("Refresh, not LTE") << false << true;
    QTest::newRow("Refresh, LTE") << true << true;
    QTest::newRow("page made current again, not LTE") << false << false;
    QTest::newRow("page made current again, LTE") << true << false;
}
// clang-format on

// The page is filled row by row, and each row asks for the page's rows to be built for the
// network; when nothing changed, the rows on screen stay as they are.
void tst_TabbedDialog::unchangedFillKeepsRows()
{
    QFETCH(bool, lte);
    QFETCH(bool, byRefresh);
    m_fixture->siblings().statusBar.lte = lte;
    QVERIFY(openDialog());
    // Taken after the dialog is open and before the first switch, so firstFillCalls holds just
    // what one fill of this page asks.
    ZemoSim::clearCalls();
    switchTo(NetStatus);
    const QStringList firstFillCalls = deviceCalls();
    // Delivers the show calls that the first fill has queued; otherwise they would arrive later
    // and be counted as the second fill's.
    QCoreApplication::processEvents();

    QWidget *statusPage = page(NetStatus);
    // A QPointer becomes null when the layout is deleted. Comparing plain addresses would not do,
    // since a new layout may be given the address of the old one.
    const QPointer<QLayout> layout = statusPage->layout();
    const QList<QWidget *> rows = formWidgets(NetStatus);
    // Of 19 items two are out under LTE and three otherwise, which leaves 17 or 16 rows and, at
    // two widgets each, 34 or 32 entries.
    QCOMPARE(rows.size(), 2 * (19 - (lte ? 2 : 3)));
    ShowEventCounter counter;
    const QList<QLabel *> labels = statusPage->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->installEventFilter(&counter);
    // Counts the items through their value labels. Labels of rows out of the form are found as
    // well, so the number is 19 on every network.
    const int shownItems = int(std::count_if(labels.begin(), labels.end(), [](QLabel *label) {
        return label->objectName().endsWith(QLatin1String("Value"));
    }));
    QCOMPARE(shownItems, 19);

    TraceCapture trace;
    ZemoSim::clearCalls();
    if (byRefresh) {
        refresh();
    } else {
        // The page has to be left first, since making the current page current again reports no
        // change. As Network status is read at every switch, coming back is a full second fill.
        switchTo(Device);
        switchTo(NetStatus);
    }
    QCoreApplication::processEvents();

    QVERIFY(layout);
    QCOMPARE(statusPage->layout(), layout.data());
    QCOMPARE(formWidgets(NetStatus), rows);
    QCOMPARE(counter.queued, 0);
    // Leaving the page and coming back hides and shows it; Refresh shows nothing.
    if (byRefresh)
        QCOMPARE(counter.shows, 0);
    // Still one rebuild request per shown row, and the same device calls as the first fill.
    QCOMPARE(trace.matching(QStringLiteral("setNewLayout: Enterd")).size(), shownItems);
    QCOMPARE(trace.matching(QStringLiteral("setNewLayout: Leaved")).size(), shownItems);
    QCOMPARE(deviceCalls(), firstFillCalls);
}

// clang-format off
void tst_TabbedDialog::changedRowsAreBuiltAgain_data()
{
    QTest::addColumn<RowChange>("change");
    // True when the old layout must be gone after the second build; the four columns after it say
    // which rows are in the form then.
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<bool>("cellIdRow");
    QTest::addColumn<bool>("lacRow");
    QTest::addColumn<bool>("rsrpRow");
    QTest::addColumn<bool>("csRow");
    // How often the build reports its end: 0 says that it gave up on the way.
    QTest::addColumn<int>("leavedLines");

    QTest::newRow("nothing changed") << RowChange::None << false << true << true << false << true << 1;
    QTest::newRow("network turns LTE") << RowChange::NetworkTurnsLte << true << true << true << true << false << 1;
    QTest::newRow("network leaves LTE") << RowChange::NetworkLeavesLte << true << true << true << false << true << 1;
    // The rows before the missing one stay; the build stops there and does not finish.
    QTest::newRow("a row's labels deleted") << RowChange::LabelsDeleted << true << false << false << false << false << 0;
    QTest::newRow("an item hidden in the list") << RowChange::ItemHidden << true << false << true << false << true << 1;
}
// clang-format on

void tst_TabbedDialog::changedRowsAreBuiltAgain()
{
    QFETCH(RowChange, change);
    QFETCH(bool, rebuilt);
    QFETCH(bool, cellIdRow);
    QFETCH(bool, lacRow);
    QFETCH(bool, rsrpRow);
    QFETCH(bool, csRow);
    QFETCH(int, leavedLines);

    QVERIFY(openDialog());
    switchTo(NetStatus);
    DiagnosticsConfigParse *config = DiagnosticsConfigParse::GetInstance();
    // Gives back the reference just taken, as in tabWithoutItemList(); the plug-in's own one keeps
    // the object alive for the loop below.
    DiagnosticsConfigParse::DestroyInstance();
    // A copy, so that hiding an item further down changes what is passed to setNewLayout() and not
    // the configuration the plug-in works with.
    QList<DiagItemInfo> items;
    // qAsConst keeps the loop from detaching the shared list, which belongs to the configuration.
    for (const DiagTabInfo &tab : qAsConst(*config->GetTabInformation())) {
        if (tab.name == QLatin1String(NetStatus) && tab.plistItem)
            items = *tab.plistItem;
    }
    QCOMPARE(items.size(), 19);
    const bool startLte = change == RowChange::NetworkLeavesLte;
    QWidget *statusPage = page(NetStatus);
    // A first build with this very list and network, so that the second one below has a known
    // state to compare with.
    plugin()->setNewLayout(statusPage, &items, startLte);
    // Null afterwards if the second build threw the layout away, still set if it kept the rows.
    const QPointer<QLayout> first = statusPage->layout();

    bool lte = startLte;
    const QString cellId = QStringLiteral("Cell ID");
    switch (change) {
    case RowChange::None:
        break;
    case RowChange::NetworkTurnsLte:
    case RowChange::NetworkLeavesLte:
        lte = !startLte;
        break;
    case RowChange::LabelsDeleted:
        // Deleting a widget also takes it out of its layout and its page, so the next build finds
        // an item with no labels to place.
        delete nameLabel(NetStatus, cellId);
        delete valueLabel(NetStatus, cellId);
        break;
    case RowChange::ItemHidden:
        for (DiagItemInfo &item : items) {
            if (item.name == cellId)
                item.show = false;
        }
        break;
    }
    // Made after the first build, so the single "Enterd" line expected below belongs to the second
    // one.
    TraceCapture trace;
    plugin()->setNewLayout(statusPage, &items, lte);

    QCOMPARE(first.isNull(), rebuilt);
    // Network name stands before every row that changes, so it is in the form in each case, even
    // where the build stops early.
    QVERIFY(inForm(NetStatus, QStringLiteral("Network name")));
    QCOMPARE(inForm(NetStatus, cellId), cellIdRow);
    QCOMPARE(inForm(NetStatus, QStringLiteral("LAC Code")), lacRow);
    QCOMPARE(inForm(NetStatus, QStringLiteral("RSRP")), rsrpRow);
    QCOMPARE(inForm(NetStatus, QStringLiteral("CS network registration")), csRow);
    QCOMPARE(trace.matching(QStringLiteral("setNewLayout: Enterd")).size(), 1);
    QCOMPARE(trace.matching(QStringLiteral("setNewLayout: Leaved")).size(), leavedLines);
}

void tst_TabbedDialog::refreshSkipsHiddenTab()
{
    // The hidden tab before "Network settings" has the same caption; Refresh takes the shown one.
    QVERIFY(openDialog());
    switchTo(NetSettings);
    QCOMPARE(value(NetSettings, QStringLiteral("APN")), QStringLiteral("internet.test"));
    // The APN comes from the simulated connection settings and not from the modem, so it is
    // changed there.
    m_fixture->siblings().connectionSettings.apn = QStringLiteral("changed.test");
    refresh();
    QCOMPARE(value(NetSettings, QStringLiteral("APN")), QStringLiteral("changed.test"));
}

void tst_TabbedDialog::sharedItemNameStaysOnItsPage()
{
    // "IMEI" sits on the Device page and on the Network status page.
    QVERIFY(openDialog());
    QLabel *deviceImei = valueLabel(Device, QStringLiteral("IMEI"));
    QLabel *statusImei = valueLabel(NetStatus, QStringLiteral("IMEI"));
    // Three checks in one: both pages have their own label for the item, and a lookup that ignored
    // the page would return the same one twice.
    QVERIFY(deviceImei && statusImei && deviceImei != statusImei);
    switchTo(NetStatus);
    refresh();
    QCOMPARE(deviceImei->parentWidget(), page(Device));
    QCOMPARE(nameLabel(Device, QStringLiteral("IMEI"))->parentWidget(), page(Device));
    QVERIFY(inForm(Device, QStringLiteral("IMEI")));
    QCOMPARE(deviceImei->text(), QStringLiteral("490154203237518"));
    QVERIFY(inForm(NetStatus, QStringLiteral("IMEI")));
    // The same item name has a value on one page and none on the other, since the lookup goes by
    // tab. This shows that filling one page did not write into the other's label.
    QCOMPARE(statusImei->text(), text(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

void tst_TabbedDialog::deviceUnavailable()
{
    QVERIFY(openDialog());
    const QString unknown = text(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
    QVERIFY(ZemoSim::fireEvent(6601) > 0);
    // The state only counts at the next fill.
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));

    ZemoSim::clearCalls();
    refresh();
    QCOMPARE(deviceCalls(), QStringList());
    // "Firmware version" is left out of the list because it reads as unknown even with the modem
    // present.
    for (const char *item : {"Device name", "Application port", "IMEI", "Hardware version", "Fireware version"})
        QCOMPARE(value(Device, item), unknown);
    QCOMPARE(value(Device, QStringLiteral("Software version")), QStringLiteral("3.1.4"));

    switchTo(NetSettings);
    // This page mixes two sources: the APN comes from the connection settings and is still known,
    // while the selection mode would need the device.
    QCOMPARE(value(NetSettings, QStringLiteral("APN")), QStringLiteral("internet.test"));
    QCOMPARE(value(NetSettings, QStringLiteral("Network selection mode")), unknown);
    QCOMPARE(deviceCalls(), QStringList());

    QVERIFY(ZemoSim::fireEvent(6000) > 0);
    switchTo(Device);
    // The switch alone is not enough, as the Device page already counts as filled; the refresh
    // reads it again.
    refresh();
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));
}

// The label's drawn glyphs from left to right, told apart by their ink: a glyph with ink in the
// top quarter of the text's height ('T': digits, capitals, 'd') or without (a minus or an 'm').
// Runs one pixel wide (a text cursor) are left out.
static QString inkRuns(QWidget *label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return QStringLiteral("<no image>");
    // The corner pixel stands for the background, which works as long as no glyph reaches it.
    const int background = qGray(image.pixel(0, 0));
    // Ink is what differs from the background by more than 80 of 255 grey levels, so faint edges
    // from smoothing do not join two neighbouring glyphs. Taking the difference without its sign
    // works for dark and for light text.
    const auto inked = [&](int x, int y) { return qAbs(qGray(image.pixel(x, y)) - background) > 80; };
    // Start values that any inked row improves on. Without ink they stay as they are, the loops
    // over the height do not run and the result is an empty string.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inked(x, y)) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // With ink from row 4 to row 14 the band is 4 + 10 / 4 = 6, so ink in rows 4 to 6 counts as
    // high. The band follows the drawn text and not the label, so the font size and margins do not
    // matter.
    const int band = top + (bottom - top) / 4;
    QString runs;
    int width = 0;
    bool topInk = false;
    // Goes one column past the image on purpose: that column has no ink, so a glyph touching the
    // right edge is still closed and added. The inner loop's test of x keeps it from reading a
    // pixel there.
    for (int x = 0; x <= image.width(); ++x) {
        bool ink = false, high = false;
        for (int y = top; x < image.width() && y <= bottom; ++y) {
            if (inked(x, y)) {
                ink = true;
                high = high || y <= band;
            }
        }
        if (ink) {
            ++width;
            topInk = topInk || high;
        } else if (width > 0) {
            // Columns of ink are joined into one run until an empty column follows; a single
            // column is dropped. Glyphs must not touch, or two would be counted as one.
            if (width > 1)
                runs += topInk ? QLatin1Char('T') : QLatin1Char('m');
            width = 0;
            topInk = false;
        }
    }
    return runs;
}

// Under a right-to-left layout a negative value reads with its minus before the digits, on
// every path that fills the row; the caption stays right-to-left and the text is the device's.
void tst_TabbedDialog::rightToLeftMinusSign_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("glyphs");

    QTest::newRow("RSCP") << QStringLiteral("RSCP") << QStringLiteral("-87") << QStringLiteral("mTT");
    // Read glyph by glyph: minus m, 8 and 5 T, d and B T, and the last m without high ink, which
    // gives mTTTTm. A minus drawn behind the digits would move the first letter.
    QTest::newRow("RSSI with its unit") << QStringLiteral("RSSI") << QStringLiteral("-85dBm")
                                        << QStringLiteral("mTTTTm");
    QTest::newRow("Ec/Io") << QStringLiteral("Ec/Io") << QStringLiteral("-6") << QStringLiteral("mT");
}

void tst_TabbedDialog::rightToLeftMinusSign()
{
    QFETCH(QString, item);
    // The variable takes the column's name and so hides the helper text() within this function.
    QFETCH(QString, text);
    QFETCH(QString, glyphs);

    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Works on every way out, including the early returns and a QVERIFY that fails. The direction
    // is set before the dialog is built, so the labels are created under it.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QVERIFY(openDialog());
    frame()->show();
    // A QVERIFY inside the lambda leaves only the lambda, so each call is followed by a look at
    // currentTestFailed(). The path given goes into the message and tells which fill went wrong.
    const auto expectShown = [&](const char *path) {
        QLabel *label = valueLabel(NetStatus, item);
        QVERIFY2(label, path);
        // Lets pending layout and paint work finish, so that the picture shows the label as it is
        // now.
        QCoreApplication::processEvents();
        QVERIFY2(
            inkRuns(label) == glyphs,
            qPrintable(QStringLiteral("%1: drawn %2, expected %3").arg(QLatin1String(path), inkRuns(label), glyphs)));
        // The order is a matter of drawing alone: no direction marks may be added to the text
        // itself.
        QCOMPARE(label->text(), text);
        QVERIFY(nameLabel(NetStatus, item)->isRightToLeft());
    };
    switchTo(NetStatus);
    expectShown("after a page change");
    if (QTest::currentTestFailed())
        return;
    refresh();
    expectShown("after Refresh");
    if (QTest::currentTestFailed())
        return;
    // The third way into the row: the page is filled again by a switch when it already has values.
    switchTo(Device);
    switchTo(NetStatus);
    expectShown("after a second page change");
}

// clang-format off
void tst_TabbedDialog::customisedCaption_data()
{
    QTest::addColumn<QByteArray>("prompt");

    QTest::newRow("USIM") << QByteArray("USIM");
    QTest::newRow("other letter case") << QByteArray("usim");
    // Equal to the configured caption but for the letter case: Refresh still needs it equal.
    QTest::newRow("configured caption in other letter case") << QByteArray("sim/usim");
}
// clang-format on

void tst_TabbedDialog::customisedCaption()
{
    // The SIM page reads the prompt: contained in the configured caption, but not equal to it.
    QFETCH(QByteArray, prompt);
    QVERIFY(openDialog(configWith("<simmsgprompt>USIM</simmsgprompt>", "<simmsgprompt>" + prompt + "</simmsgprompt>")));
    // A page change finds the page although its caption is only part of the configured one and may
    // differ in letter case, so the values are there.
    switchTo(Sim);
    QCOMPARE(tabWidget()->tabText(tabWidget()->currentIndex()), QString::fromLatin1(prompt));
    QCOMPARE(value(Sim, QStringLiteral("IMSI number")), QStringLiteral("262011234567890"));

    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImsiInfo"), {{"imsi", "999999999999999"}});
    ZemoSim::clearCalls();
    // Refresh compares more strictly than a page change: with a caption that differs from the
    // configured one it asks the device nothing and leaves the values as they are.
    refresh();
    QCOMPARE(deviceCalls(), QStringList());
    QCOMPARE(value(Sim, QStringLiteral("IMSI number")), QStringLiteral("262011234567890"));
}

void tst_TabbedDialog::emptyCaptionFillsFirstTab()
{
    // Without a prompt the SIM page's caption is empty, which every caption contains.
    QVERIFY(openDialog(configWith("<simmsgprompt>USIM</simmsgprompt>", QByteArray())));
    // A changed answer makes it visible which page the following fill writes to.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImeiInfo"), {{"imei", "111111111111111"}});
    switchTo(Sim);
    // The flag goes by the page that was switched to, while the values went to the first tab:
    // SIM/USIM counts as filled with empty rows, and Device shows the new IMEI.
    QVERIFY(DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 2));
    QVERIFY(value(Sim, QStringLiteral("IMSI number")).isEmpty());
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("111111111111111"));
}

void tst_TabbedDialog::cancelClosesAndForgets()
{
    QVERIFY(openDialog());
    // The dialog deletes itself when it is closed, so a plain pointer would be left dangling; the
    // QPointer turns null and can be waited for.
    QPointer<ExtendDialog> dialog = frame();
    QPushButton *cancel = button("Cancel");
    cancel->click();
    // The dialog can still be asked here because its deletion waits for the event loop.
    // QTRY_VERIFY on the next line runs that loop until the pointer is null.
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(dialog.isNull());
    // Host closing afterwards finds nothing to close; a new dialog works as before.
    QCOMPARE(plugin()->Notify(0x1004), 0);
    // The plug-in must have dropped its pointer to the closed dialog for this to work, and the
    // first page is filled again in the new one.
    QVERIFY(plugin()->ShowWindow(host()));
    QVERIFY(frame() && frame()->isVisible());
    QCOMPARE(value(Device, QStringLiteral("IMEI")), QStringLiteral("490154203237518"));
    QCOMPARE(plugin()->Notify(0x1004), 0);
    QTRY_VERIFY(!frame());
}

void tst_TabbedDialog::earlierFrameCloseKeepsCurrent()
{
    QVERIFY(openDialog());
    QPointer<ExtendDialog> earlier = frame();
    // The first dialog is not closed, so the host now has two and the plug-in works with the
    // second.
    QVERIFY(plugin()->ShowWindow(host()));
    const QList<ExtendDialog *> frames = host()->findChildren<ExtendDialog *>();
    QCOMPARE(frames.size(), 2);
    // The new dialog is told apart by its pointer, so the test does not depend on the order in
    // which the children are listed.
    QPointer<ExtendDialog> current = frames.at(0) == earlier ? frames.at(1) : frames.at(0);
    QVERIFY(current && current != earlier);

    earlier->close();
    QTRY_VERIFY(earlier.isNull());
    // Carries out deletions that are still waiting. Had the closing also marked the current dialog
    // for deletion, it would disappear here and the next check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(current);
    QVERIFY(current->isVisible());
    // The current frame is still the plug-in's: the host's closing reaches it.
    QCOMPARE(plugin()->Notify(0x1004), 0);
    QTRY_VERIFY(current.isNull());
}

// clang-format off
void tst_TabbedDialog::earlierFrameLeavesCurrent_data()
{
    QTest::addColumn<FrameAction>("action");

    // Makes the action for one button. The captured role points to a string literal, which lasts
    // until the action is run, long after this function has returned.
    const auto press = [](const char *role) {
        return FrameAction([role](ExtendDialog *frame) {
            // Searches in the frame it is given. The member button() starts at the host and could
            // return the button of the other dialog.
            auto *button = frame->findChild<QPushButton *>(DialogShell::objectName(QStringLiteral("pushButton")
                                                                                      + QLatin1String(role)));
            QVERIFY2(button, role);
            button->click();
        });
    };
    QTest::newRow("Cancel") << press("Cancel");
    QTest::newRow("Refresh") << press("Refresh");
    QTest::newRow("Save") << press("Save");
    QTest::newRow("tab change") << FrameAction([](ExtendDialog *frame) {
        auto *tabs = frame->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag")));
        QVERIFY(tabs);
        // Index 2 is the SIM/USIM page, which has not been filled in either dialog, so a fill that
        // went wrong would raise a flag.
        tabs->setCurrentIndex(2);
    });
}
// clang-format on

// Two dialogs open (ShowWindow twice): the buttons and pages of the earlier one no longer act,
// and above all not on the current dialog.
void tst_TabbedDialog::earlierFrameLeavesCurrent()
{
    QFETCH(FrameAction, action);
    QVERIFY(openDialog());
    QPointer<ExtendDialog> earlier = frame();
    QVERIFY(plugin()->ShowWindow(host()));
    const QList<ExtendDialog *> frames = host()->findChildren<ExtendDialog *>();
    QCOMPARE(frames.size(), 2);
    QPointer<ExtendDialog> current = frames.at(0) == earlier ? frames.at(1) : frames.at(0);
    QVERIFY(current && current != earlier);
    auto *currentTabs = current->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag")));
    QVERIFY(currentTabs);
    QCOMPARE(currentTabs->currentIndex(), 0);
    QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 2));

    // If the action read the device after all, the current dialog would show this number instead
    // of the old one.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImeiInfo"), {{"imei", "111111111111111"}});
    ZemoSim::clearCalls();
    {
        // Should the earlier dialog's Save open a file dialog, it is cancelled and counted instead
        // of waiting for a user. The block ends the answerer's life before the rest of the test.
        FileDialogAnswerer answerer(outPath(QStringLiteral("earlier.txt")), FileDialogAnswerer::Answer::Cancel);
        action(earlier);
        // A failed check inside the action leaves only the action, so the test has to stop by
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(answerer.dialogCount(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(current);
    QVERIFY(current->isVisible());
    QCOMPARE(deviceCalls(), QStringList());
    QCOMPARE(currentTabs->currentIndex(), 0);
    QVERIFY(!DiagnosticsUIPluginInspector::isTabFilled(*plugin(), 2));
    auto *devicePage = currentTabs->findChild<QWidget *>(DialogShell::pageObjectName(QStringLiteral("Device")));
    QVERIFY(devicePage);
    // Looked up below the current dialog's tab widget, because the helpers such as valueLabel()
    // might find the earlier dialog's label.
    auto *imei = devicePage->findChild<QLabel *>(DialogShell::valueLabelObjectName(QStringLiteral("IMEI")));
    QVERIFY(imei);
    QCOMPARE(imei->text(), QStringLiteral("490154203237518"));
    QVERIFY(!QFile::exists(outPath(QStringLiteral("earlier.txt"))));

    // The current dialog's own Refresh still reads the device.
    auto *refresh = current->findChild<QPushButton *>(DialogShell::objectName(QStringLiteral("pushButtonRefresh")));
    QVERIFY(refresh);
    // Shows that the silence above came from the earlier frame being cut off and not from a
    // plug-in that has stopped reacting.
    refresh->click();
    QCOMPARE(imei->text(), QStringLiteral("111111111111111"));
    QCOMPARE(plugin()->Notify(0x1004), 0);
    QTRY_VERIFY(current.isNull());
}

// --- Export ---------------------------------------------------------------------------------

// clang-format off
void tst_TabbedDialog::exportMatchesGolden_data()
{
    QTest::addColumn<bool>("lte");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("golden");

    QTest::newRow("not LTE") << false << false << "export-gsm.txt";
    QTest::newRow("LTE") << true << false << "export-lte.txt";
    // Minus signs are written as read.
    QTest::newRow("right to left") << false << true << "export-gsm.txt";
}
// clang-format on

void tst_TabbedDialog::exportMatchesGolden()
{
    QFETCH(bool, lte);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, golden);
    if (rightToLeft)
        QApplication::setLayoutDirection(Qt::RightToLeft);
    QVERIFY(openDialog());
    // Set after the dialog was built, which proves that the export asks for the network itself and
    // does not copy the rows on the page.
    m_fixture->siblings().statusBar.lte = lte;
    const QString file = outPath(QStringLiteral("diagnostics.txt"));
    TraceCapture trace;
    const QString complaint = pressSave(file);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    QCOMPARE(trace.matching(QStringLiteral("saveToFile: file writing success")).size(), 1);
    QCOMPARE(m_fileDialogs, 1);
    // The name "*.txt" and the home folder are what the user sees first; nothing is remembered
    // from an earlier save.
    QCOMPARE(m_fileDialogDirectory, QDir::homePath());
    QCOMPARE(m_fileDialogFilters, QStringList({"Text Files (*.txt)"}));
    QCOMPARE(m_fileDialogName, QStringLiteral("*.txt"));
    QCOMPARE(m_fileDialogParent, frame()->mainWidget());
    QVERIFY(expectSuccessMessage());

    const QByteArray written = readFileBytes(file);
    QVERIFY2(!goldenFile(golden).isEmpty(), qPrintable(golden));
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(readFileBytes(goldenFile(golden))));
    // What the golden file stands for, spelt out.
    QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!written.contains('\r'));
    QVERIFY(!written.contains(text(QStringLiteral("IDS_MAINFRM_SERIAL_NUMBER")).toUtf8()));
    // The page is captioned "USIM" after the device's prompt, but the file keeps the configured
    // caption.
    QVERIFY(!written.contains("\nUSIM\n"));
    // The space after the caption belongs to the search: a row is written as caption, space and
    // value.
    QCOMPARE(written.contains(text(QStringLiteral("IDS_MAINFRM_RSRP")).toUtf8() + ' '), lte);
    QCOMPARE(written.contains(text(QStringLiteral("IDS_MAINFRM_CS_REGISTRATION")).toUtf8() + ' '), !lte);
    // The last tab has no items and still gets its caption, followed by the empty line that ends
    // each tab's part.
    QVERIFY(written.endsWith(text(QStringLiteral("IDS_TAB_DEVICE")).toUtf8() + "\n\n"));
}

// clang-format off
void tst_TabbedDialog::exportNetworkRowsOnEveryTab_data()
{
    QTest::addColumn<bool>("lte");
    QTest::newRow("LTE") << true;
    QTest::newRow("not LTE") << false;
}
// clang-format on

// The LTE rule of the export goes by item name, on whichever tab lists the item.
void tst_TabbedDialog::exportNetworkRowsOnEveryTab()
{
    QFETCH(bool, lte);
    // Two rows that depend on the network are put at the end of the Device page, where they do not
    // normally stand.
    const QByteArray last = "<item name=\"Software version\" resourceID=\"IDS_MAINFRM_SOFTWARE_VERSION\"/>";
    QVERIFY(openDialog(configWith(last, last
                                            + "<item name=\"RSRP\" resourceID=\"IDS_MAINFRM_RSRP\"/>"
                                              "<item name=\"CS network registration\""
                                              " resourceID=\"IDS_MAINFRM_CS_REGISTRATION\"/>")));
    m_fixture->siblings().statusBar.lte = lte;
    const QString file = outPath(QStringLiteral("diagnostics.txt"));
    const QString complaint = pressSave(file);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    QVERIFY(expectSuccessMessage());

    const QStringList lines = QString::fromUtf8(readFileBytes(file)).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), text(QStringLiteral("IDS_TAB_DEVICE")));
    // The first tab's part alone, up to the first empty line, so that the same rows on Network
    // status cannot make the checks pass.
    const QStringList device = lines.mid(0, lines.indexOf(QString()));
    QVERIFY(device.contains(text(QStringLiteral("IDS_MAINFRM_SOFTWARE_VERSION")) + QStringLiteral(" 3.1.4")));
    // The names are known on Network status but not in the device table, so on this tab they are
    // written with the unknown text.
    const QString unknown = QLatin1Char(' ') + text(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
    QCOMPARE(device.contains(text(QStringLiteral("IDS_MAINFRM_RSRP")) + unknown), lte);
    QCOMPARE(device.contains(text(QStringLiteral("IDS_MAINFRM_CS_REGISTRATION")) + unknown), !lte);
}

// clang-format off
void tst_TabbedDialog::saveToFileReportsItsSuccess_data()
{
    QTest::addColumn<QString>("name");
    // The writer's return value: 0 when the file was written, 3 when it could not be opened.
    QTest::addColumn<int>("result");
    QTest::newRow("written") << QStringLiteral("diagnostics.txt") << 0;
    QTest::newRow("folder missing") << QStringLiteral("missing/diagnostics.txt") << 3;
}
// clang-format on

// Without the Save button: the writer shows the success message itself and leaves a failure
// for its caller to report.
void tst_TabbedDialog::saveToFileReportsItsSuccess()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QVERIFY(openDialog());
    QCOMPARE(plugin()->saveToFile(outPath(name)), result);
    if (result == 0) {
        QVERIFY(expectSuccessMessage());
        QCOMPARE(QString::fromUtf8(readFileBytes(outPath(name))).section(QLatin1Char('\n'), 0, 0),
                 text(QStringLiteral("IDS_TAB_DEVICE")));
    } else {
        // No message from the writer in this case; if it showed one too, pressing Save would give
        // the user two.
        QCOMPARE(m_messages.size(), 0);
        QVERIFY(!QFile::exists(outPath(name)));
    }
}

void tst_TabbedDialog::exportIgnoresUnavailableFlag()
{
    QVERIFY(openDialog());
    QVERIFY(ZemoSim::fireEvent(6601) > 0);
    const QString file = outPath(QStringLiteral("away.txt"));
    QVERIFY(pressSave(file).isEmpty());
    QVERIFY(expectSuccessMessage());
    // The same file as with the modem present: the export reads the values itself and does not
    // look at the state that makes the page show unknown.
    QCOMPARE(QString::fromUtf8(readFileBytes(file)),
             QString::fromUtf8(readFileBytes(goldenFile(QStringLiteral("export-gsm.txt")))));
    // The dialog itself follows the flag.
    refresh();
    QCOMPARE(value(Device, QStringLiteral("IMEI")), text(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

void tst_TabbedDialog::exportReplacesExistingFile()
{
    QVERIFY(openDialog());
    const QString file = outPath(QStringLiteral("existing.txt"));
    // Filled with other content first, so that a file that was appended to, or not cut to its new
    // length, differs from the golden one.
    QVERIFY(writeFileBytes(file, QByteArray(4000, 'x')));
    QVERIFY(pressSave(file).isEmpty());
    QVERIFY(expectSuccessMessage());
    QCOMPARE(QString::fromUtf8(readFileBytes(file)),
             QString::fromUtf8(readFileBytes(goldenFile(QStringLiteral("export-gsm.txt")))));
    // Hidden files are listed as well, so a temporary file left beside the export would be
    // noticed.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"existing.txt"}));
}

void tst_TabbedDialog::exportCancelled()
{
    QVERIFY(openDialog());
    ZemoSim::clearCalls();
    QVERIFY(pressSave(outPath(QStringLiteral("never.txt")), FileDialogAnswerer::Answer::Cancel).isEmpty());
    QCOMPARE(m_fileDialogs, 1);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The values are read only once a file name is known; a cancelled save costs the device
    // nothing.
    QCOMPARE(deviceCalls(), QStringList());
}

// A host that answers the save question itself gets no file dialog, and reads what became of
// the export through the contract, not from the message texts.
void tst_TabbedDialog::saveQuestionAnsweredByHost_data()
{
    using Status = DiagnosisContract::ExportResult::Status;
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("messages");

    QTest::newRow("a file") << QStringLiteral("diagnostics.txt") << int(Status::Written) << QString() << 1;
    QTest::newRow("cancelled") << QString() << int(Status::Cancelled) << QString() << 0;
    QTest::newRow("a missing folder") << QStringLiteral("missing/diagnostics.txt") << int(Status::OpenFailed)
                                      << QStringLiteral("No such file or directory") << 1;
}

void tst_TabbedDialog::saveQuestionAnsweredByHost()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(int, messages);

    QVERIFY(openDialog());
    auto *diagnostics = qobject_cast<IDiagnosticsWindow *>(plugin());
    QVERIFY(diagnostics);
    // A null answer is the host's way to cancel, so it is passed on as null and not turned into a
    // path by outPath().
    const QString target = answer.isNull() ? QString() : outPath(answer);
    int asked = 0;
    QString startPath;
    // The function refers to local variables of this test, so it has to be taken back before they
    // go, which happens right after the Save is pressed and before any check that could return
    // early.
    SaveQuestion::setAnswer([&](QWidget *, const QString &start, const QString &) {
        ++asked;
        startPath = start;
        return target;
    });
    // Should a file dialog open after all, it is cancelled and counted, and the test fails.
    const QString complaint =
        pressSave(outPath(QStringLiteral("from-the-dialog.txt")), FileDialogAnswerer::Answer::Cancel);
    SaveQuestion::setAnswer({});

    // Here the complaint is the expected outcome: the host's answer must replace the dialog
    // completely.
    QCOMPARE(complaint, QStringLiteral("no file dialog"));
    QCOMPARE(m_fileDialogs, 0);
    QCOMPARE(asked, 1);
    QCOMPARE(startPath, QDir::homePath() + QStringLiteral("/*.txt"));
    const DiagnosisContract::ExportResult exported = diagnostics->lastExport();
    // Compared as int, the type of the table's column, since the status is an enumeration.
    QCOMPARE(int(exported.status), status);
    QCOMPARE(exported.path, target);
    QCOMPARE(exported.reason, reason);
    QCOMPARE(exported.written(), QFileInfo(target).isFile());
    // A written file and a failure each give one message; cancelling gives none, because the user
    // decided it.
    QCOMPARE(m_messages.size(), messages);
}

// clang-format off
void tst_TabbedDialog::exportFailure_data()
{
    QTest::addColumn<ExportFaultSetup>("setup");
    QTest::addColumn<QString>("traceLine");

    // Captured by value in the set-ups, which run when this function has long returned.
    const QByteArray earlier = kEarlierExport;
    QTest::newRow("folder missing") << ExportFaultSetup([](const QString &folder, ExportFault &fault) {
        fault.file = folder + QStringLiteral("/missing/diagnostics.txt");
        fault.earlierFile = false;
    }) << "Error in opening file";
    QTest::newRow("read-only folder and file") << ExportFaultSetup([earlier](const QString &folder, ExportFault &fault) {
        // Written before the folder is closed to new files further down; afterwards it could not
        // be created.
        QVERIFY(writeFileBytes(fault.file, earlier));
        if (geteuid() == 0) {
            // Folder and file are nobody's own, as an ordinary user's would be; the folders
            // above only let nobody pass.
            const QByteArray out = QFile::encodeName(QFileInfo(folder).path());
            QCOMPARE(::chmod(out.constData(), 0711), 0);
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
            QCOMPARE(::chown(QFile::encodeName(fault.file).constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
        }
        // A writable file would be written in place where no temporary file can be made.
        QVERIFY(QFile::setPermissions(fault.file, QFileDevice::ReadOwner));
        // Handed to held so that the folder stays read-only until the test is over and becomes
        // writable again before cleanup() removes it.
        fault.held.push_back(std::make_shared<ReadOnlyFolder>(folder));
        fault.asOrdinaryUser = true;
    }) << "Error in opening file";
    QTest::newRow("no inode left") << ExportFaultSetup([earlier](const QString &folder, ExportFault &fault) {
        // Room for the folder and the earlier file only: no temporary file can be made.
        auto mount = std::make_shared<TmpfsMount>(folder, "size=64k,nr_inodes=2");
        if (!mount->mounted()) {
            fault.skip = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        // Without this the mount would end with the local pointer, when the set-up returns.
        fault.held.push_back(mount);
        QVERIFY(writeFileBytes(fault.file, earlier));
        // Confirms the fault before the export is blamed: if one more file could be made here, the
        // row would not test what it says.
        QVERIFY(!writeFileBytes(folder + QStringLiteral("/probe"), "x"));
    }) << "Error in opening file";
    QTest::newRow("file size limit") << ExportFaultSetup([earlier](const QString &, ExportFault &fault) {
        QVERIFY(writeFileBytes(fault.file, earlier));
        // Set after the earlier file is written. The new file can be opened but not written beyond
        // 256 bytes, so this fails in writing and not in opening.
        fault.sizeLimit = std::make_unique<FileSizeLimit>(256);
        QVERIFY(fault.sizeLimit->isActive());
    }) << "Error in writing file";
    QTest::newRow("full filesystem") << ExportFaultSetup([earlier](const QString &folder, ExportFault &fault) {
        // Small enough to fill quickly, but with inodes to spare: the new file can be created, and
        // the space runs out while it is written.
        auto mount = std::make_shared<TmpfsMount>(folder, "size=16k");
        if (!mount->mounted()) {
            fault.skip = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        fault.held.push_back(mount);
        QVERIFY(writeFileBytes(fault.file, earlier));
        // Fill what is left.
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'f');
        // QFile keeps small writes in a buffer, so a full disk shows only when flush() is called;
        // without it the loop would go on longer than the space lasts. It ends at the first write
        // or flush that fails.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    }) << "Error in writing file";
}
// clang-format on

void tst_TabbedDialog::exportFailure()
{
    QFETCH(ExportFaultSetup, setup);
    QFETCH(QString, traceLine);
    QVERIFY(openDialog());

    // A folder of its own inside the output folder, which a set-up can mount over or make
    // read-only without touching the rest.
    const QString folder = outPath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    // Lives until the test function ends. Its held objects unmount and restore permissions then,
    // which is before cleanup() deletes the output folder.
    ExportFault fault;
    fault.file = folder + QStringLiteral("/diagnostics.txt");
    setup(folder, fault);
    // A QVERIFY that fails in the set-up leaves only the set-up, so the failure has to be looked
    // for here. It comes before the skip, or a broken set-up might pass as a skipped row.
    if (QTest::currentTestFailed())
        return;
    if (!fault.skip.isEmpty())
        QSKIP(qPrintable(fault.skip));

    TraceCapture trace;
    // Listed after the set-up, so the earlier file and a filler belong to the expected contents
    // and only what the export adds would differ.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Declared after fault and therefore destroyed before it: on an early return the test has its
    // own rights back when the mount and the permissions are undone.
    std::unique_ptr<OrdinaryUser> user;
    if (fault.asOrdinaryUser) {
        user = std::make_unique<OrdinaryUser>();
        if (!user->isActive())
            QSKIP(qPrintable(user->error()));
        const QByteArray folderName = QFile::encodeName(folder);
        // As that user: the folder can be reached and listed, but takes no new file.
        QCOMPARE(::faccessat(AT_FDCWD, folderName.constData(), R_OK | X_OK, AT_EACCESS), 0);
        QVERIFY(::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) != 0);
        QVERIFY(::faccessat(AT_FDCWD, QFile::encodeName(fault.file).constData(), W_OK, AT_EACCESS) != 0);
    }
    const QString complaint = pressSave(fault.file);
    // Both are ended before the checks, so that these read files and folders with the test's own
    // rights and without a limit, and a failed check does not leave them in force any longer.
    user.reset();
    fault.sizeLimit.reset();
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    QVERIFY(expectFailureMessage());
    // The trace tells the failures apart: the user sees the same message whether opening or
    // writing went wrong.
    QCOMPARE(trace.matching(traceLine).size(), 1);
    QVERIFY(trace.matching(QStringLiteral("file writing success")).isEmpty());
    if (!fault.earlierFile) {
        QVERIFY(!QFile::exists(fault.file));
    } else {
        // The old export must be whole: a writer that emptied the file first and failed afterwards
        // would have destroyed it.
        QCOMPARE(readFileBytes(fault.file), QByteArray(kEarlierExport));
        // No temporary file left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_TabbedDialog)
#include "tst_tabbeddialog.moc"
