// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CDMA diagnostics window: which rows it builds, their labels and values, Refresh, the
// singleton's lifetime, the export and the window as the loaded plug-in opens it.

#include <DialogShell.h>
#include <DiagnosticsCdmaUI.h>
#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>

#include <Change.h>
#include <CommonUtils.h>
#include <ExtendDialog.h>
#include <FileDialogAnswerer.h>
#include <PluginInterfaces.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One line of the window under its two names: setting is the item name written into the
// CDMADiagnostics section, key is the resource key from which label texts and label object names
// are derived. The rows tests turn the first into expectations about the second.
struct Row
{
    const char *setting;
    const char *key;
};

// Every row the window knows, in display order.
const Row kRows[] = {
    {"Messages in SIM/USIM", "IDS_MAINFRM_SIM_MESSAGE_CONTENT_PROMPT"},
    {"Contacts in SIM/USIM", "IDS_MAINFRM_SIM_CONTACT_CONTENT"},
    {"Messages in device", "IDS_MAINFRM_NV_MESSAGE_CONTENT"},
    {"Contacts in device", "IDS_MAINFRM_NV_CONTACT_CONTENT"},
    {"IMSI Number", "IDS_MAINFRM_IMSI"},
    {"Firmware Version", "IDS_MAINFRM_FIRMWARE_VERSION"},
    {"Hardware Version", "IDS_MAINFRM_HARDWARE_VERSION"},
    {"Voltage(Millivolt)", "IDS_MAINFRM_VOLTAGE"},
    {"PRL Version", "IDS_DIAGNOSE_PRL_VER"},
    {"Carriers", "IDS_NUM_CARRIERS_PROMPT"},
    {"ESN", "IDS_MAINFRM_ESN"},
    {"MEID", "IDS_DIAGNOSE_MEID"},
};

// These repeat keys of kRows for single checks. The spelling must match the table exactly, because
// keysWithout takes no notice of a key it does not find and would then return the full list.
const QString kSimMessages = QStringLiteral("IDS_MAINFRM_SIM_MESSAGE_CONTENT_PROMPT");
const QString kSimContacts = QStringLiteral("IDS_MAINFRM_SIM_CONTACT_CONTENT");
const QString kImsi = QStringLiteral("IDS_MAINFRM_IMSI");
const QString kVoltage = QStringLiteral("IDS_MAINFRM_VOLTAGE");
const QString kPrl = QStringLiteral("IDS_DIAGNOSE_PRL_VER");
const QString kCarriers = QStringLiteral("IDS_NUM_CARRIERS_PROMPT");
const QString kEsn = QStringLiteral("IDS_MAINFRM_ESN");
const QString kMeid = QStringLiteral("IDS_DIAGNOSE_MEID");

// Expected texts come from the same catalogue that initTestCase installs, so a reworded
// translation does not break the comparisons.
QString trKey(const QString &key)
{
    return Change::tr(key, QStringLiteral("DiagnosisPlugin"));
}

// The list keeps the order of kRows, and shownRows is compared with it as a list, so a comparison
// checks the display order as well as the set of rows.
QStringList allKeys()
{
    QStringList keys;
    for (const Row &row : kRows)
        keys << QLatin1String(row.key);
    return keys;
}

// Removal leaves the rest in order: keysWithout({kMeid}) is the first eleven keys of the table,
// still in display order.
QStringList keysWithout(const QStringList &dropped)
{
    QStringList keys = allKeys();
    for (const QString &key : dropped)
        keys.removeAll(key);
    return keys;
}

// Row settings: every row set to value, then the overrides (an invalid QVariant leaves out
// the "show" attribute).
QVariantMap rowSettings(const QString &value, const QVariantMap &overrides = {})
{
    QVariantMap settings;
    for (const Row &row : kRows)
        settings.insert(QLatin1String(row.setting), value);
    // The overrides must come second, since insert replaces the value of a name already present.
    // With "false" and {"Carriers", "true"} eleven rows stay "false" and only Carriers becomes
    // "true".
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

// A configuration with the given CDMA row settings and, unless invalid, a SaveButton entry.
// The "customize" element makes every load of the file ask the device for its name once,
// so the call log tells how often the configuration was read.
QByteArray configXml(const QVariantMap &rows, const QVariant &saveButton = QStringLiteral("true"))
{
    // Names and values go into the text without escaping, so callers must keep to characters that
    // XML allows inside a quoted attribute.
    QByteArray xml = "<zemodoc>\n";
    // Only an invalid QVariant drops the section. A QVariant holding an empty string is valid and
    // gives value="".
    if (saveButton.isValid()) {
        xml += "  <function>\n    <item name=\"SaveButton\" value=\"" + saveButton.toString().toUtf8()
               + "\"/>\n  </function>\n";
    }
    xml += "  <CDMADiagnostics>\n";
    // A QVariantMap runs in the order of its names, not of kRows: "Carriers" is written before
    // "Messages in device". A window that took its order from the file would therefore fail the
    // list comparisons.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        xml += "    <item name=\"" + it.key().toUtf8() + "\"";
        // Without a value the item itself is still written, only its show attribute is missing;
        // that is a different case from an item that is not there at all.
        if (it.value().isValid())
            xml += " show=\"" + it.value().toString().toUtf8() + "\"";
        xml += "/>\n";
    }
    xml += "  </CDMADiagnostics>\n  <customize name=\"another-device\"/>\n</zemodoc>\n";
    return xml;
}

// The pattern is anchored at the start, so it counts log entries that begin with the function's
// name, whatever follows it there. The result covers only what the call log holds at that moment.
int configLoads()
{
    return ZemoSim::calls().filter(QRegularExpression(QStringLiteral("^DevSrv_GetCustomizeName"))).size();
}

}

// Where a failing export is to go, and what stands there before.
struct CdmaFault
{
    // The path handed to saveFile. It is filled in by the setup function because the output
    // directory is new for each test row.
    QString target;
    QString earlierPath;  // an earlier export that must stay as it was
    // Zero means no limit; exportFailures uses the value as a condition before it builds a limit
    // from it.
    rlim_t sizeLimit = 0; // when set, the largest file the export may write
};
using CdmaFaultSetup = std::function<void(const QDir &out, CdmaFault &fault)>;
// A test table stores its cells by metatype, so the function type has to be declared as one before
// addColumn and QFETCH can carry it. The macro specialises a Qt template and must stand at global
// scope.
Q_DECLARE_METATYPE(CdmaFaultSetup)

// A button the user presses in a dialog frame.
using FrameAction = std::function<void(ExtendDialog *frame)>;
// The action receives the frame it is to work on, so a test can press a button of an older window
// while button() looks only at the newest one.
Q_DECLARE_METATYPE(FrameAction)

class tst_Cdma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init before and cleanup after each test function, and for a test with a table
    // around each of its rows, so no row sees the state of the one before.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // that the _data slot adds.
    void rows_data();
    void rows();
    void labels();
    void values_data();
    void values();
    void geometry_data();
    void geometry();
    void saveButton_data();
    void saveButton();
    void refreshKeepsRows();

    void singleton();
    void closing();
    void earlierFrameLeavesCurrent_data();
    void earlierFrameLeavesCurrent();
    void hostWindowGoesFirst();

    void exportGolden();
    void exportWithoutRows();
    void exportReadsDeviceAgain();
    void exportRowWithoutLabel();
    void exportThroughSaveButton();
    void exportFailures_data();
    void exportFailures();

    void throughLoadedPlugin();

private:
    // Writes the configuration file only. What is already loaded stays as it is, so call this
    // before the window object or the logic singleton is first created in a test.
    bool useConfig(const QVariantMap &rows, const QVariant &saveButton = QStringLiteral("true"));
    DiagnosticsCdmaUI *show();
    ExtendDialog *latestDialog() const;
    QWidget *mainWidget() const;
    QStringList shownRows() const;
    QString nameText(const QString &key) const;
    QString valueText(const QString &key) const;
    QPushButton *button(const char *role) const;
    void processDeletes();

    // One settings directory serves the whole run, whereas m_base and m_out are made anew by init.
    QTemporaryDir m_configHome;
    std::unique_ptr<TempBaseDir> m_base;
    std::unique_ptr<QTemporaryDir> m_out;
    // Owned by the fixture and deleted in cleanup. The dialogs are its children, so a test that
    // deletes it must put a new widget or null in its place.
    QWidget *m_host = nullptr;
    // Filled by the handler that init installs; tests read it to learn which messages were raised,
    // and how many.
    QList<CommonUtils::Message> m_messages;
};

// Runs once before the tests. A check that fails here makes Qt Test skip all test functions, which
// is wanted: without the catalogue their text comparisons would mean nothing.
void tst_Cdma::initTestCase()
{
    // The file dialog remembers its last directory in the user's settings; keep ours apart.
    qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
    QVERIFY(Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"),
                                       QStringLiteral("DiagnosisPlugin"), QStringLiteral("en")));
    // The checks below tell texts apart only when the catalogue does.
    QVERIFY(trKey(kSimMessages).contains(QLatin1String("SIM/USIM")));
    // labels() expects "SIM/USIM" to be replaced by "UIM" in these two texts. If the catalogue
    // lacked the phrase, the replacement would change nothing.
    QVERIFY(trKey(kSimContacts).contains(QLatin1String("SIM/USIM")));
    QVERIFY(!trKey(QStringLiteral("IDS_MAINFRM_PESN")).isEmpty());
    // rows() picks one of these two texts by the kind of ESN; were they equal, a window with the
    // wrong label would pass.
    QVERIFY(trKey(QStringLiteral("IDS_MAINFRM_PESN")) != trKey(kEsn));
    QVERIFY(!trKey(QStringLiteral("IDS_CARRIERS_NUM_NA")).isEmpty());
    // An unreadable number of carriers has a text of its own, and the tests must be able to tell
    // it from the general text for an unknown value.
    QVERIFY(trKey(QStringLiteral("IDS_CARRIERS_NUM_NA")) != trKey(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

// Builds the ground state for a test: the answers of modem.json, a configuration with the twelve
// rows and the Save button switched on, an empty output directory, a host window and an empty
// message list. Tests change from there.
void tst_Cdma::init()
{
    ZemoSim::reset();
    QString error;
    // The profile is loaded again for each test because many of them replace or remove single
    // functions of the simulator.
    QVERIFY2(ZemoSim::loadProfile(QFINDTESTDATA("data/modem.json"), &error), qPrintable(error));
    m_base = std::make_unique<TempBaseDir>();
    QVERIFY(m_base->isValid());
    // A test that needs other rows calls useConfig again before it first creates the window
    // object.
    QVERIFY(useConfig(rowSettings(QStringLiteral("true"))));
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    m_host = new QWidget;
    m_host->resize(640, 480);
    m_host->show();
    m_messages.clear();
    // The handler captures this and appends to m_messages, so it must not outlive the fixture;
    // cleanup replaces it with an empty one.
    CommonUtils::SetMessageHandler([this](const CommonUtils::Message &message) { m_messages << message; });
}

// Takes down what a test left behind, from the outside in: windows first, then the window object,
// then the singletons it uses, then the files. Tests may therefore stop at a failed check without
// tidying up.
void tst_Cdma::cleanup()
{
    delete m_host; // with the dialogs
    m_host = nullptr;
    // Dialogs that were closed in the test may still wait for their deferred deletion; it is
    // carried out here, while the window object still exists.
    processDeletes();
    DiagnosticsCdmaUI::DestroyInstance();
    // Counted singletons go only with one give-back more than their references.
    for (int i = 0; i < 8; ++i)
        DiagnosticsUILogic::Destroy();
    // The configuration comes after the logic because the logic holds a reference on it, which is
    // given back when the logic is deleted. Eight rounds leave room for references that a test
    // took and did not return.
    for (int i = 0; i < 8; ++i)
        DiagnosticsConfigParse::DestroyInstance();
    CommonUtils::SetMessageHandler({});
    m_out.reset();
    m_base.reset();
}

bool tst_Cdma::useConfig(const QVariantMap &rows, const QVariant &saveButton)
{
    m_base->writeConfig(configXml(rows, saveButton));
    return QFile::exists(m_base->configPath());
}

// Creates the window object or finds the existing one, then opens a window on m_host. Null means
// that one of the two steps failed, so QVERIFY(show()) covers both. A second call while a window
// is open gives a second window of the same object.
DiagnosticsCdmaUI *tst_Cdma::show()
{
    DiagnosticsCdmaUI *ui = DiagnosticsCdmaUI::CreateInstance();
    if (!ui || !ui->ShowCdmaDiagWidget(m_host))
        return nullptr;
    return ui;
}

// Children are listed in the order in which they were added, so the last match is the window
// opened last. A closed dialog is still found until its deferred deletion has run; call
// processDeletes before expecting null.
ExtendDialog *tst_Cdma::latestDialog() const
{
    const auto dialogs = m_host->findChildren<ExtendDialog *>(DialogShell::objectName(QStringLiteral("dialogCdma")));
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// The lookups of rows, texts and buttons start here, so with two windows open they refer to the
// newer one. The result is null when there is no window.
QWidget *tst_Cdma::mainWidget() const
{
    ExtendDialog *dialog = latestDialog();
    return dialog ? dialog->findChild<QWidget *>(DialogShell::objectName(QStringLiteral("widgetCdmaDiagnostic")))
                  : nullptr;
}

// The rows of the list frame's form, top to bottom, by resource key; each value label must
// sit beside its name label.
QStringList tst_Cdma::shownRows() const
{
    QStringList keys;
    QWidget *main = mainWidget();
    auto *frame = main ? main->findChild<QFrame *>(DialogShell::objectName(QStringLiteral("frameCdmaDiag"))) : nullptr;
    auto *form = frame ? qobject_cast<QFormLayout *>(frame->layout()) : nullptr;
    // A marker instead of an empty list keeps "no form" apart from "a form without rows", which
    // some tests expect.
    if (!form)
        return {QStringLiteral("<no form>")};
    // The object name for an empty key is the part that the name labels have in common; cutting it
    // off below leaves the resource key.
    const QString prefix = DialogShell::nameLabelObjectName(QString());
    for (int i = 0; i < form->rowCount(); ++i) {
        QLayoutItem *label = form->itemAt(i, QFormLayout::LabelRole);
        QLayoutItem *field = form->itemAt(i, QFormLayout::FieldRole);
        const QString name = label && label->widget() ? label->widget()->objectName() : QString();
        // The value label must be called like its name label plus "Value". A value label that sits
        // in the wrong row thus shows up as a bad row and not as a matching key.
        const QString value = field && field->widget() ? field->widget()->objectName() : QString();
        // A bad row takes its place in the list together with what was found, so the failing
        // comparison names the row and both objects.
        if (!name.startsWith(prefix) || value != name + QLatin1String("Value"))
            keys << QStringLiteral("<bad row %1: %2 / %3>").arg(i).arg(name, value);
        else
            keys << name.mid(prefix.size());
    }
    return keys;
}

// A missing label gives a marker text, so the comparison in the test fails with a readable message
// and an absent label is not taken for an empty one.
QString tst_Cdma::nameText(const QString &key) const
{
    QWidget *main = mainWidget();
    auto *label = main ? main->findChild<QLabel *>(DialogShell::nameLabelObjectName(key)) : nullptr;
    return label ? label->text() : QStringLiteral("<no label>");
}

QString tst_Cdma::valueText(const QString &key) const
{
    QWidget *main = mainWidget();
    auto *label = main ? main->findChild<QLabel *>(DialogShell::valueLabelObjectName(key)) : nullptr;
    return label ? label->text() : QStringLiteral("<no label>");
}

// The role is the end of the object name: "Save", "Refresh" or "Cancel". Null means that the
// button or the window is missing, which saveButton() uses as its result.
QPushButton *tst_Cdma::button(const char *role) const
{
    QWidget *main = mainWidget();
    return main ? main->findChild<QPushButton *>(DialogShell::objectName(QStringLiteral("pushButtonCdma")
                                                                         + QLatin1String(role)))
                : nullptr;
}

void tst_Cdma::processDeletes()
{
    // Deferred deletions are sent explicitly because processEvents alone does not carry them out.
    // After this call a QPointer to a closed dialog is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// --- Rows ---

// clang-format off
void tst_Cdma::rows_data()
{
    // Each row of the table gives the configuration and the device's answers on one side, and the
    // keys expected in the window on the other.
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<bool>("noSettingsMap");
    QTest::addColumn<QJsonObject>("simStatus"); // empty: the query fails
    QTest::addColumn<QJsonObject>("prl");
    QTest::addColumn<QString>("esn");
    QTest::addColumn<QStringList>("expected");
    // Decides which label text the ESN row must have; it has no effect where the expected list
    // lacks that row.
    QTest::addColumn<bool>("pseudoEsn");

    const QVariantMap all = rowSettings(QStringLiteral("true"));
    const QJsonObject simReady {{"state", 1}};
    const QJsonObject prl {{"prl", "51024"}};
    // An ESN beginning with 80 is expected to be labelled as a pseudo-ESN and to bring the MEID
    // row with it. With 9F3A12C7 the label is the plain one and the MEID row is dropped, although
    // its setting is "true".
    const QString pesn = QStringLiteral("80A1B2C3");
    const QString esn = QStringLiteral("9F3A12C7");

    // The file switches all rows on, yet none is expected: rows() drops the loaded settings before
    // the window can take them.
    QTest::newRow("no settings map") << all << true << simReady << prl << pesn << QStringList() << true;
    // An empty map still writes the CDMADiagnostics section, only without items. A row that is not
    // named there is hidden.
    QTest::newRow("none of the names") << QVariantMap() << false << simReady << prl << pesn << QStringList() << true;
    QTest::newRow("all false") << rowSettings(QStringLiteral("false")) << false << simReady << prl << pesn
                               << QStringList() << true;
    QTest::newRow("all, pseudo-ESN") << all << false << simReady << prl << pesn << allKeys() << true;
    QTest::newRow("all, ESN") << all << false << simReady << prl << esn << keysWithout({kMeid}) << false;
    // The first digit alone does not decide: 8A123456 also starts with 8 but is treated as a plain
    // ESN.
    QTest::newRow("ESN of 8A is no pseudo-ESN")
        << all << false << simReady << prl << QStringLiteral("8A123456") << keysWithout({kMeid}) << false;
    // A row is shown when its value contains "true" in whatever case, so even "untrue" counts,
    // while "1" and "yes" do not. The Save button follows a stricter rule, see saveButton_data.
    QTest::newRow("True TRUE untrue shown, 1 yes hidden")
        << rowSettings(QStringLiteral("false"),
                       {{"Messages in SIM/USIM", "True"}, {"Contacts in SIM/USIM", "TRUE"},
                        {"Messages in device", "untrue"}, {"Contacts in device", "1"}, {"IMSI Number", "yes"}})
        << false << simReady << prl << pesn
        << QStringList {kSimMessages, kSimContacts, QStringLiteral("IDS_MAINFRM_NV_MESSAGE_CONTENT")} << true;
    QTest::newRow("missing show hides") << rowSettings(QStringLiteral("true"), {{"IMSI Number", QVariant()}})
                                        << false << simReady << prl << pesn << keysWithout({kImsi}) << true;
    // Only state 240 takes the two SIM rows away in this table. State 255 and a failing query keep
    // them, so a missing answer does not hide rows.
    QTest::newRow("roaming drops SIM rows") << all << false << QJsonObject {{"state", 240}} << prl << pesn
                                            << keysWithout({kSimMessages, kSimContacts}) << true;
    QTest::newRow("SIM state 255 keeps SIM rows")
        << all << false << QJsonObject {{"state", 255}} << prl << pesn << allKeys() << true;
    QTest::newRow("unreadable SIM state keeps SIM rows")
        << all << false << QJsonObject() << prl << pesn << allKeys() << true;
    // For the PRL version an empty answer and a failing query have the same result: the row is
    // left out when the window is built.
    QTest::newRow("empty PRL version drops its row")
        << all << false << simReady << QJsonObject {{"prl", ""}} << pesn << keysWithout({kPrl}) << true;
    QTest::newRow("unreadable PRL version drops its row")
        << all << false << simReady << QJsonObject() << pesn << keysWithout({kPrl}) << true;
    // The MEID row needs both its setting and a pseudo-ESN. Here the setting is missing, while the
    // ESN row still carries the pseudo-ESN label.
    QTest::newRow("pseudo-ESN without MEID setting")
        << rowSettings(QStringLiteral("true"), {{"MEID", "false"}}) << false << simReady << prl << pesn
        << keysWithout({kMeid}) << true;
}
// clang-format on

void tst_Cdma::rows()
{
    QFETCH(QVariantMap, settings);
    QFETCH(bool, noSettingsMap);
    QFETCH(QJsonObject, simStatus);
    QFETCH(QJsonObject, prl);
    QFETCH(QString, esn);
    QFETCH(QStringList, expected);
    QFETCH(bool, pseudoEsn);

    QVERIFY(useConfig(settings));
    // An empty object in the table stands for a query that fails, which the simulator does when
    // the function is removed.
    if (simStatus.isEmpty())
        ZemoSim::removeFunction(QStringLiteral("DevSrv_GetSimStatus"));
    else
        QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetSimStatus"), simStatus));
    if (prl.isEmpty())
        ZemoSim::removeFunction(QStringLiteral("NetSrv_GetPrlVer"));
    else
        QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetPrlVer"), prl));
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetESN"), {{"esn", esn}, {"meid", "A1000031F4C2D7"}}));
    if (noSettingsMap) {
        // The configuration read, then dropped before the window takes the settings.
        DiagnosticsUILogic::GetInstance();
        // This takes a reference that is not given back here; the loop in cleanup covers it. The
        // pointer is needed to release the data while the singleton itself stays.
        DiagnosticsConfigParse *config = DiagnosticsConfigParse::GetInstance();
        config->ReleaseData();
        QVERIFY(!config->GetSettingInformation());
    }

    // The capture must exist before the window is opened, as the message checked below is written
    // while that happens.
    TraceCapture trace;
    QVERIFY(show());
    QCOMPARE(shownRows(), expected);
    QVERIFY(latestDialog()->isVisible());
    QCOMPARE(
        trace.matching(QStringLiteral("DiagnosticsCdmaUI.cpp: ShowCdmaDiagWidget: Creation of dialog is successful"))
            .size(),
        1);
    // Without this condition a row list that lacks the ESN would be compared with the marker text
    // that nameText returns for a missing label.
    if (expected.contains(kEsn))
        QCOMPARE(nameText(kEsn), trKey(pseudoEsn ? QStringLiteral("IDS_MAINFRM_PESN") : kEsn));
}

// --- Labels, values, geometry ---

void tst_Cdma::labels()
{
    // A plain ESN is set so that the ESN row shows the text of its own key. With a pseudo-ESN the
    // label would be that of another key, and the loop below would need a second exception.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetESN"), {{"esn", "9F3A12C7"}, {"meid", "A1000031F4C2D7"}}));
    QVERIFY(show());
    for (const QString &key : shownRows()) {
        QString expected = trKey(key);
        // These two rows are the only ones whose label differs from the catalogue: "SIM/USIM" is
        // shown as "UIM".
        if (key == kSimMessages || key == kSimContacts)
            expected.replace(QLatin1String("SIM/USIM"), QLatin1String("UIM"));
        QCOMPARE(nameText(key), expected);
    }
    // Checked apart from the loop, which goes only over the rows it finds and would pass without
    // looking at a SIM row that is missing.
    QVERIFY(nameText(kSimMessages).contains(QLatin1String("UIM")));
    QVERIFY(nameText(kSimContacts).contains(QLatin1String("UIM")));
}

// clang-format off
void tst_Cdma::values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("function"); // empty: the profile as it is
    QTest::addColumn<QJsonObject>("entry"); // empty: the function fails
    QTest::addColumn<QString>("expected"); // a key of the catalogue stands for its text

    const QString profile;
    QTest::newRow("messages in SIM") << kSimMessages << profile << QJsonObject() << "6/50";
    QTest::newRow("contacts in SIM") << kSimContacts << profile << QJsonObject() << "14/250";
    QTest::newRow("messages in device") << "IDS_MAINFRM_NV_MESSAGE_CONTENT" << profile << QJsonObject() << "41/300";
    QTest::newRow("contacts in device") << "IDS_MAINFRM_NV_CONTACT_CONTENT" << profile << QJsonObject() << "37/500";
    QTest::newRow("IMSI") << kImsi << profile << QJsonObject() << "310005123456789";
    QTest::newRow("firmware") << "IDS_MAINFRM_FIRMWARE_VERSION" << profile << QJsonObject() << "C2.04.18.01";
    QTest::newRow("hardware") << "IDS_MAINFRM_HARDWARE_VERSION" << profile << QJsonObject() << "EVDO-REVA-HW3";
    QTest::newRow("voltage") << kVoltage << profile << QJsonObject() << "3812";
    QTest::newRow("PRL version") << kPrl << profile << QJsonObject() << "51024";
    QTest::newRow("carriers") << kCarriers << profile << QJsonObject() << "2";
    // No carriers is a proper answer and is shown as "0". Only a failing query, in the rows below,
    // gives the text for an unavailable number.
    QTest::newRow("no carriers") << kCarriers << "DevSrv_GetNumberOfCarrier" << QJsonObject {{"carriers", 0}} << "0";
    QTest::newRow("ESN") << kEsn << profile << QJsonObject() << "80A1B2C3";
    QTest::newRow("MEID") << kMeid << profile << QJsonObject() << "A1000031F4C2D7";

    QTest::newRow("carriers unreadable") << kCarriers << "DevSrv_GetNumberOfCarrier" << QJsonObject()
                                         << "IDS_CARRIERS_NUM_NA";
    QTest::newRow("voltage unreadable") << kVoltage << "DevSrv_GetVoltage" << QJsonObject() << "IDS_MAINFRM_UNKNOWN";
    QTest::newRow("IMSI unreadable") << kImsi << "DevSrv_GetImsiInfo" << QJsonObject() << "IDS_MAINFRM_UNKNOWN";
    QTest::newRow("device capacity unreadable") << "IDS_MAINFRM_NV_CONTACT_CONTENT" << "PBSrv_GetCapacity"
                                                << QJsonObject() << "IDS_MAINFRM_UNKNOWN";
    QTest::newRow("SIM messages unreadable") << kSimMessages << "SMSSrv_GetRecordInfo" << QJsonObject()
                                             << "IDS_MAINFRM_UNKNOWN";
    // A query that succeeds with an empty text is shown like one that failed.
    QTest::newRow("empty IMSI") << kImsi << "DevSrv_GetImsiInfo" << QJsonObject {{"imsi", ""}} << "IDS_MAINFRM_UNKNOWN";
}
// clang-format on

void tst_Cdma::values()
{
    QFETCH(QString, key);
    QFETCH(QString, function);
    QFETCH(QJsonObject, entry);
    QFETCH(QString, expected);

    if (!function.isEmpty()) {
        if (entry.isEmpty())
            ZemoSim::removeFunction(function);
        else
            QVERIFY(ZemoSim::setFunction(function, entry));
    }
    // Catalogue keys can be told from plain values by this prefix, which none of the literal
    // values in the table has.
    if (expected.startsWith(QLatin1String("IDS_")))
        expected = trKey(expected);
    QVERIFY(show());
    // Checked first, so that a hidden row is reported as such and not as a wrong value.
    QVERIFY(shownRows().contains(key));
    QCOMPARE(valueText(key), expected);
}

// clang-format off
void tst_Cdma::geometry_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<int>("rows");

    QVariantMap eight = rowSettings(QStringLiteral("false"));
    // Indexes 2 to 9 are the eight rows from "Messages in device" to "Carriers". Inserting them
    // overwrites the "false" set just before; a new entry in the middle of kRows shifts this
    // range.
    for (int i = 2; i < 10; ++i)
        eight.insert(QLatin1String(kRows[i].setting), QStringLiteral("true"));
    QTest::newRow("eight rows") << eight << 8;
    QTest::newRow("twelve rows") << rowSettings(QStringLiteral("true")) << 12;
    QTest::newRow("no rows") << rowSettings(QStringLiteral("false")) << 0;
}
// clang-format on

void tst_Cdma::geometry()
{
    QFETCH(QVariantMap, settings);
    QFETCH(int, rows);

    QVERIFY(useConfig(settings));
    QVERIFY(show());
    // For zero rows this also proves that the form is there, since shownRows would otherwise
    // return one entry, the marker.
    QCOMPARE(shownRows().size(), rows);
    auto *frame = mainWidget()->findChild<QFrame *>(DialogShell::objectName(QStringLiteral("frameCdmaDiag")));
    QVERIFY(frame);
    QCOMPARE(frame->frameShape(), QFrame::Box);
    // Equal minimum and maximum fix the frame's size at 35 pixels for each row: 280 for eight
    // rows, 420 for twelve, 0 for none.
    QCOMPARE(frame->minimumSize(), QSize(420, 35 * rows));
    QCOMPARE(frame->maximumSize(), QSize(420, 35 * rows));
    if (rows)
        QCOMPARE(qobject_cast<QFormLayout *>(frame->layout())->verticalSpacing(), 20);

    for (const QString &key : shownRows()) {
        int width = 0;
        int height = 0;
        // The height is measured on the catalogue text, also for rows whose label shows something
        // else, such as "UIM". The measured width is not used; names have a fixed minimum of 215.
        CommonUtils::GetApplicationStringHeightAndWidth(trKey(key), width, height);
        auto *name = mainWidget()->findChild<QLabel *>(DialogShell::nameLabelObjectName(key));
        auto *value = mainWidget()->findChild<QLabel *>(DialogShell::valueLabelObjectName(key));
        QCOMPARE(name->minimumSize(), QSize(215, height));
        // Minimum and maximum together pin the value label's height to that of its name, so the
        // two stay in line.
        QCOMPARE(value->minimumHeight(), height);
        QCOMPARE(value->maximumHeight(), height);
    }
    // The buttons are there with or without rows.
    QVERIFY(button("Refresh") && button("Refresh")->isVisible());
    QVERIFY(button("Cancel") && button("Cancel")->isVisible());
    QCOMPARE(latestDialog()->windowModality(), Qt::WindowModal);
    QCOMPARE(latestDialog()->windowTitle(), trKey(QStringLiteral("IDS_PLUGIN_NAME")));
    // Closing must also delete the dialog. The lifetime tests build on this when they close a
    // window and then wait for its QPointer to become null.
    QVERIFY(latestDialog()->testAttribute(Qt::WA_DeleteOnClose));
}

// clang-format off
void tst_Cdma::saveButton_data()
{
    // The cell is a QVariant so that a row can also say "no entry", which a string cannot.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("present");

    QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
    // Only the exact text "true" gives the button. Upper case or a trailing blank is enough to
    // lose it, unlike the row settings, where "TRUE" counts.
    QTest::newRow("True") << QVariant(QStringLiteral("True")) << false;
    QTest::newRow("TRUE") << QVariant(QStringLiteral("TRUE")) << false;
    QTest::newRow("true with blank") << QVariant(QStringLiteral("true ")) << false;
    QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    // The whole function section is missing here, whereas the row before has the entry with an
    // empty value.
    QTest::newRow("not configured") << QVariant() << false;
}
// clang-format on

void tst_Cdma::saveButton()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, present);

    QVERIFY(useConfig(rowSettings(QStringLiteral("true")), setting));
    QVERIFY(show());
    QPushButton *save = button("Save");
    QPushButton *refresh = button("Refresh");
    QPushButton *cancel = button("Cancel");
    QCOMPARE(save != nullptr, present);
    QVERIFY(refresh && cancel);
    QCOMPARE(refresh->text(), trKey(QStringLiteral("IDS_MAINFRM_REFRESH_PROMPT")));
    QCOMPARE(cancel->text(), trKey(QStringLiteral("IDS_MAINFRM_CANCEL_PROMPT")));

    // The bottom row: [Save, 5,] Refresh, 5, Cancel, aligned right.
    auto *bottom =
        mainWidget()->findChild<QHBoxLayout *>(DialogShell::objectName(QStringLiteral("hboxLayoutCdmaBottom")));
    QVERIFY(bottom);
    // Buttons are noted by their role and spacers by their width, so one comparison covers
    // content, order and gaps.
    QStringList items;
    for (int i = 0; i < bottom->count(); ++i) {
        QLayoutItem *item = bottom->itemAt(i);
        // The buttons' names spelt out, so that a broken name helper fails here.
        if (item->widget())
            items << item->widget()->objectName().remove(QStringLiteral("DiagnosticsUIPlugin_pushButtonCdma"));
        else if (item->spacerItem())
            items << QString::number(item->spacerItem()->sizeHint().width());
    }
    QStringList expected{QStringLiteral("Refresh"), QStringLiteral("5"), QStringLiteral("Cancel")};
    if (present) {
        // Prepending works backwards: first the gap, then the button, which gives Save, 5,
        // Refresh, 5, Cancel.
        expected.prepend(QStringLiteral("5"));
        expected.prepend(QStringLiteral("Save"));
        QCOMPARE(save->text(), trKey(QStringLiteral("IDS_MAINFRM_SAVE_PROMPT")));
        QVERIFY(save->isVisible());
    }
    QCOMPARE(items, expected);
    QCOMPARE(bottom->alignment(), Qt::AlignRight);
}

// --- Refresh ---

void tst_Cdma::refreshKeepsRows()
{
    // The window is built from a pseudo-ESN, a ready SIM and a readable PRL version, so it has the
    // full twelve rows. The answers are then changed in such a way that a newly built window would
    // have only eight.
    QVERIFY(show());
    const QStringList rowsBefore = shownRows();
    QCOMPARE(rowsBefore, allKeys());
    const QString pesnLabel = trKey(QStringLiteral("IDS_MAINFRM_PESN"));
    QCOMPARE(nameText(kEsn), pesnLabel);

    // Answers that would build other rows, and new values.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetSimStatus"), {{"state", 240}}));
    QVERIFY(ZemoSim::setFunction(QStringLiteral("NetSrv_GetPrlVer"), {{"prl", ""}}));
    // This ESN is a plain one, which for a new window would mean another label and no MEID row.
    // The MEID differs in its last digit, so the check below sees that its value was read again.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetESN"), {{"esn", "9F3A12C7"}, {"meid", "A1000031F4C2D8"}}));
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetImsiInfo"), {{"imsi", "310005000000001"}}));
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetVoltage"), {{"voltage", 3700}}));
    ZemoSim::removeFunction(QStringLiteral("DevSrv_GetNumberOfCarrier"));
    // New answers alone do not reach the labels; the device is read again only by the click that
    // follows.
    QCOMPARE(valueText(kImsi), QStringLiteral("310005123456789"));

    button("Refresh")->click();
    // Refresh writes new values into the rows that are there. Which rows exist is decided once,
    // when the window is built.
    QCOMPARE(shownRows(), rowsBefore);
    QCOMPARE(valueText(kImsi), QStringLiteral("310005000000001"));
    QCOMPARE(valueText(kVoltage), QStringLiteral("3700"));
    // An empty PRL version keeps its row here and shows the text for an unknown value; at building
    // time the same answer would have dropped the row.
    QCOMPARE(valueText(kPrl), trKey(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
    QCOMPARE(valueText(kCarriers), trKey(QStringLiteral("IDS_CARRIERS_NUM_NA")));
    QCOMPARE(valueText(kEsn), QStringLiteral("9F3A12C7"));
    QCOMPARE(valueText(kMeid), QStringLiteral("A1000031F4C2D8"));
    // The label is not adjusted either: it still says pseudo-ESN although the value beside it is
    // now a plain ESN.
    QCOMPARE(nameText(kEsn), pesnLabel);
    QCOMPARE(nameText(kSimMessages), trKey(kSimMessages).replace(QLatin1String("SIM/USIM"), QLatin1String("UIM")));

    // The next window is built from the answers of now.
    button("Cancel")->click();
    // Without this the closed dialog would still be found by name and the check for no window
    // would fail.
    processDeletes();
    QVERIFY(!latestDialog());
    QVERIFY(show());
    // State 240 removes the two SIM rows, the empty version the PRL row and the plain ESN the MEID
    // row, which leaves eight of twelve.
    QCOMPARE(shownRows(), keysWithout({kSimMessages, kSimContacts, kPrl, kMeid}));
    QCOMPARE(nameText(kEsn), trKey(kEsn));
}

// --- Lifetime ---

void tst_Cdma::singleton()
{
    // Follows the references through two generations of the window object. The order of the
    // give-backs is the test itself: each one changes a count, and an additional call anywhere
    // shifts the result of the later checks.
    DiagnosticsCdmaUI *first = DiagnosticsCdmaUI::CreateInstance();
    QVERIFY(first);
    QCOMPARE(DiagnosticsCdmaUI::CreateInstance(), first);
    QCOMPARE(configLoads(), 1);

    // The logic singleton, looked at without keeping a reference.
    QPointer<DiagnosticsUILogic> logic = DiagnosticsUILogic::GetInstance();
    // Gives back the reference that the line before took, so the count is as it was. The QPointer
    // stays and turns null as soon as the object is deleted.
    DiagnosticsUILogic::Destroy();

    DiagnosticsCdmaUI::DestroyInstance();
    QVERIFY(logic); // counted: deleting it takes one give-back more

    QPointer<DiagnosticsCdmaUI> second = DiagnosticsCdmaUI::CreateInstance();
    QVERIFY(second);
    QCOMPARE(configLoads(), 1); // the same logic object, so the file was not read again

    // The new object holds a reference of its own on the logic ...
    DiagnosticsUILogic::Destroy();
    QVERIFY(logic);
    // The give-back before this one used up the reference of the second window object; this one
    // finds none left and deletes the logic.
    DiagnosticsUILogic::Destroy();
    QVERIFY(!logic);

    // ... and one on the configuration (the logic's went with it): two more give-backs
    // leave the loaded configuration in place, a third deletes it.
    auto configLoaded = [] {
        DiagnosticsConfigParse *config = DiagnosticsConfigParse::GetInstance();
        const bool loaded = config->GetSettingInformation() && !config->GetSettingInformation()->isEmpty();
        // The helper returns the reference it takes and so leaves the count unchanged, which
        // allows it to be called between the give-backs.
        DiagnosticsConfigParse::DestroyInstance();
        return loaded;
    };
    DiagnosticsConfigParse::DestroyInstance();
    QVERIFY(configLoaded());
    // The count was one, went to zero with the first give-back, and rose to one and fell back
    // inside configLoaded. This call is the one too many that deletes the object; the next
    // GetInstance starts with no settings loaded.
    DiagnosticsConfigParse::DestroyInstance();
    QVERIFY(!configLoaded());

    DiagnosticsCdmaUI::DestroyInstance();
    // The window object is gone as soon as the call returns, with no events processed in between.
    QVERIFY(!second);
}

void tst_Cdma::closing()
{
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    QPointer<ExtendDialog> first = latestDialog();
    QVERIFY(ui->IsCdmaDiagWidgetVisible());

    button("Cancel")->click();
    // The object reports the window as not visible right after the click, while the dialog itself
    // lives on until its deferred deletion.
    QVERIFY(!ui->IsCdmaDiagWidgetVisible());
    processDeletes();
    QVERIFY(!first);

    // Closed from outside; a second window of the same object, then the first closes late.
    QVERIFY(ui->ShowCdmaDiagWidget(m_host));
    QPointer<ExtendDialog> older = latestDialog();
    // Opening again does not close the first window. From here on the object's state belongs to
    // the newer one.
    QVERIFY(ui->ShowCdmaDiagWidget(m_host));
    QPointer<ExtendDialog> newer = latestDialog();
    QVERIFY(older != newer);
    older->close();
    processDeletes();
    QVERIFY(!older);
    QVERIFY(newer && newer->isVisible());
    // The late end of the older window must not reset what the object knows about the newer one.
    QVERIFY(ui->IsCdmaDiagWidgetVisible());

    QVERIFY(ui->CloseCdmaDiagWidget());
    QVERIFY(!ui->IsCdmaDiagWidgetVisible());
    processDeletes();
    QVERIFY(!newer);
}

// clang-format off
void tst_Cdma::earlierFrameLeavesCurrent_data()
{
    QTest::addColumn<FrameAction>("action");
    // The lambda keeps a copy of the pointer, which stays valid because the roles are string
    // literals. "Save" can be found because init's configuration switches the button on.
    for (const char *role : {"Cancel", "Refresh", "Save"}) {
        QTest::newRow(role) << FrameAction([role](ExtendDialog *frame) {
            auto *button = frame->findChild<QPushButton *>(DialogShell::objectName(QStringLiteral("pushButtonCdma")
                                                                                      + QLatin1String(role)));
            // A failed check leaves only this lambda, so the test function has to ask for
            // currentTestFailed itself.
            QVERIFY2(button, role);
            button->click();
        });
    }
}
// clang-format on

// Two windows of the one object: the buttons of the earlier window no longer act, and above all
// not on the current window's labels.
void tst_Cdma::earlierFrameLeavesCurrent()
{
    QFETCH(FrameAction, action);
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    QPointer<ExtendDialog> earlier = latestDialog();
    QVERIFY(ui->ShowCdmaDiagWidget(m_host));
    QPointer<ExtendDialog> current = latestDialog();
    QVERIFY(earlier && current && earlier != current);
    QCOMPARE(valueText(kImsi), QStringLiteral("310005123456789"));

    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImsiInfo"), {{"imsi", "310005000000001"}});
    // Empties the log after the windows have read the device, so that whatever is found in it
    // later was caused by the click.
    ZemoSim::clearCalls();
    {
        // Stands ready to cancel a file dialog in case the earlier window's Save opened one; a
        // count of zero shows that it did not.
        FileDialogAnswerer answerer(m_out->filePath(QStringLiteral("earlier.txt")), FileDialogAnswerer::Answer::Cancel);
        action(earlier);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(answerer.dialogCount(), 0);
    }
    // Events are processed before the checks, so that a delayed effect of the click would be seen
    // too.
    processDeletes();

    QVERIFY(current && current->isVisible());
    QVERIFY(ui->IsCdmaDiagWidgetVisible());
    // The earlier window's buttons must not even query the device; an unchanged label alone would
    // not show that.
    QCOMPARE(ZemoSim::calls(), QStringList());
    QCOMPARE(latestDialog(), current.data());
    QCOMPARE(valueText(kImsi), QStringLiteral("310005123456789"));

    // The current window's own Refresh still reads the device.
    button("Refresh")->click();
    QCOMPARE(valueText(kImsi), QStringLiteral("310005000000001"));
    QVERIFY(ui->CloseCdmaDiagWidget());
    processDeletes();
    QVERIFY(!current);
}

// The host's window deleted with the dialog open: the dialog goes with it, without a close.
void tst_Cdma::hostWindowGoesFirst()
{
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    QPointer<ExtendDialog> dialog = latestDialog();
    QVERIFY(dialog && ui->IsCdmaDiagWidgetVisible());
    // The dialog is a child of the host and is destroyed directly with it, so no close event
    // reaches the window object.
    delete m_host;
    // Replaced at once, as cleanup deletes whatever m_host points to and the last part of the test
    // needs a host.
    m_host = new QWidget;
    QVERIFY(!dialog);

    // The object has to notice by itself that its dialog is gone. With a stale pointer this call
    // or the next would reach into a deleted widget.
    QVERIFY(!ui->IsCdmaDiagWidgetVisible());
    // Closing when no window is left counts as success.
    QVERIFY(ui->CloseCdmaDiagWidget());
    processDeletes();

    // The object still builds the next window.
    QVERIFY(ui->ShowCdmaDiagWidget(m_host));
    QVERIFY(ui->IsCdmaDiagWidgetVisible());
    QCOMPARE(shownRows(), allKeys());
}

// --- Export ---

void tst_Cdma::exportGolden()
{
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    // The golden file holds the twelve rows, so a row missing from the window is reported here and
    // not as a difference between files.
    QCOMPARE(shownRows(), allKeys());
    const QString path = m_out->filePath(QStringLiteral("cdma.txt"));
    TraceCapture trace;
    QCOMPARE(ui->saveFile(path), 0);

    const QByteArray written = readFileBytes(path);
    const QByteArray golden = readFileBytes(QFINDTESTDATA("data/export.txt"));
    // Compared as strings so that a failure prints readable text.
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(golden));
    // Names as the window shows them.
    QVERIFY(written.contains(nameText(kSimMessages).toUtf8() + ' '));
    // A row is written as label, one blank and value. The label is the one in the window, here the
    // pseudo-ESN text and not that of the row's own key.
    QVERIFY(written.contains(trKey(QStringLiteral("IDS_MAINFRM_PESN")).toUtf8() + " 80A1B2C3\n"));

    // Success is announced by saveFile itself, exactly once; failures are left to the caller, see
    // exportFailures.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].icon, QMessageBox::Information);
    QCOMPARE(m_messages[0].caption, trKey(QStringLiteral("IDS_PROMPT_CAPTION")));
    QCOMPARE(m_messages[0].text, trKey(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT")));
    QCOMPARE(trace.matching(QStringLiteral("saveFile: file writing success")).size(), 1);
    // An OK box, modal, over the window's main widget.
    QCOMPARE(m_messages[0].parent, mainWidget());
    // Three button texts are recorded, and only the first is filled, which makes it a box with OK
    // alone.
    QCOMPARE(m_messages[0].buttons, QStringList({"IDS_OK", "", ""}));
    QVERIFY(m_messages[0].modal);
    QCOMPARE(int(m_messages[0].flags), int(Qt::WindowCloseButtonHint));
}

void tst_Cdma::exportWithoutRows()
{
    QVERIFY(useConfig(rowSettings(QStringLiteral("false"))));
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    QVERIFY(shownRows().isEmpty());
    const QString path = m_out->filePath(QStringLiteral("empty.txt"));
    // With earlier content in place, the test shows that the file is emptied even though there is
    // nothing to write.
    QVERIFY(writeFileBytes(path, "an earlier export\n"));
    QCOMPARE(ui->saveFile(path), 0);
    QVERIFY(QFile::exists(path));
    QCOMPARE(readFileBytes(path), QByteArray());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, trKey(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT")));
}

void tst_Cdma::exportReadsDeviceAgain()
{
    QVERIFY(useConfig(rowSettings(QStringLiteral("false"), {{"IMSI Number", "true"}, {"Voltage(Millivolt)", "true"}})));
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    // Changed after the window was opened, so that the labels and the device now disagree and the
    // export shows which of the two it uses.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetImsiInfo"), {{"imsi", "310005000000001"}}));
    ZemoSim::removeFunction(QStringLiteral("DevSrv_GetVoltage"));

    const QString path = m_out->filePath(QStringLiteral("later.txt"));
    QCOMPARE(ui->saveFile(path), 0);
    // Each row ends with two line breaks, which leaves an empty line between rows. The voltage can
    // no longer be read and is written with the text for an unknown value.
    const QString expected = trKey(kImsi) + " 310005000000001\n\n" + trKey(kVoltage) + ' '
                             + trKey(QStringLiteral("IDS_MAINFRM_UNKNOWN")) + "\n\n";
    QCOMPARE(QString::fromUtf8(readFileBytes(path)), expected);
    // The window still shows what it read last.
    QCOMPARE(valueText(kImsi), QStringLiteral("310005123456789"));
    // The export reads the device for itself and leaves the labels alone; only Refresh changes
    // them.
    QCOMPARE(valueText(kVoltage), QStringLiteral("3812"));
}

void tst_Cdma::exportRowWithoutLabel()
{
    QVERIFY(useConfig(rowSettings(QStringLiteral("false"),
                                  {{"Messages in SIM/USIM", "true"}, {"IMSI Number", "true"}})));
    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    // Deleting the label takes away the text that the export would normally use as the row's name.
    delete mainWidget()->findChild<QLabel *>(DialogShell::nameLabelObjectName(kSimMessages));

    const QString path = m_out->filePath(QStringLiteral("nolabel.txt"));
    // The name then comes from the catalogue, so the file says "SIM/USIM" where the label had said
    // "UIM". The row itself is neither lost nor left without a name.
    QCOMPARE(ui->saveFile(path), 0);
    QCOMPARE(QString::fromUtf8(readFileBytes(path)),
             trKey(kSimMessages) + " 6/50\n\n" + trKey(kImsi) + " 310005123456789\n\n");
}

void tst_Cdma::exportThroughSaveButton()
{
    // A single row keeps the expected file down to one short line.
    QVERIFY(useConfig(rowSettings(QStringLiteral("false"), {{"Carriers", "true"}})));
    QVERIFY(show());
    QPushButton *save = button("Save");
    QVERIFY(save);

    // Cancelled: nothing written, nothing said.
    const QString path = m_out->filePath(QStringLiteral("report")); // no extension is added
    {
        // The answerer must be in place before the click, because the click returns only when the
        // file dialog has been answered.
        FileDialogAnswerer answer(path, FileDialogAnswerer::Answer::Cancel);
        save->click();
        QCOMPARE(answer.dialogCount(), 1);
        QCOMPARE(answer.directory(), QDir(QDir::homePath()).absolutePath());
        QCOMPARE(answer.initialFileName(), QStringLiteral("*.txt"));
        QCOMPARE(answer.nameFilters(), QStringList{QStringLiteral("Text Files (*.txt)")});
        QCOMPARE(answer.dialogParent(), mainWidget());
    }
    // A cancelled dialog must not leave even an empty file.
    QVERIFY(QDir(m_out->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_messages.isEmpty());

    // Chosen: an existing file is replaced.
    QVERIFY(writeFileBytes(path, "an earlier and much longer export that must go away entirely\n"));
    {
        FileDialogAnswerer answer(path);
        save->click();
        QCOMPARE(answer.dialogCount(), 1);
        QVERIFY2(answer.error().isEmpty(), qPrintable(answer.error()));
    }
    // The new content is shorter than the old, so a remainder of the earlier export would show.
    QCOMPARE(QString::fromUtf8(readFileBytes(path)), trKey(kCarriers) + " 2\n\n");
    // Exactly one file proves two things: the chosen name got no extension, and no temporary file
    // was left beside it.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList{QStringLiteral("report")});
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, trKey(QStringLiteral("IDS_PROMPT_CAPTION")));
    QCOMPARE(m_messages[0].text, trKey(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT")));
}

// clang-format off
void tst_Cdma::exportFailures_data()
{
    QTest::addColumn<CdmaFaultSetup>("setup");
    // The code that saveFile returns: 3 when the target cannot be opened, 13 when writing fails
    // after a successful open.
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("throughFileDialog"); // the file dialog can name this target

    QTest::newRow("target is a directory") << CdmaFaultSetup([](const QDir &out, CdmaFault &fault) {
        fault.target = out.filePath(QStringLiteral("dir.txt"));
        QVERIFY(out.mkdir(QStringLiteral("dir.txt")));
        // The file to be preserved lies inside the directory that serves as the target, so an
        // export that replaced the directory would be noticed.
        fault.earlierPath = fault.target + QStringLiteral("/inside.txt");
    }) << 3 << false;
    QTest::newRow("directory missing") << CdmaFaultSetup([](const QDir &out, CdmaFault &fault) {
        fault.target = out.filePath(QStringLiteral("no-such-dir/cdma.txt"));
        // The target cannot be created here, so a file of the same name one level up stands in for
        // the neighbour that must not be touched.
        fault.earlierPath = out.filePath(QStringLiteral("cdma.txt"));
    }) << 3 << true;
    QTest::newRow("write error") << CdmaFaultSetup([](const QDir &out, CdmaFault &fault) {
        fault.target = out.filePath(QStringLiteral("cdma.txt"));
        // Target and earlier export are the same file: when writing fails half way, the old
        // content must still be there in full and not cut short or mixed.
        fault.earlierPath = fault.target;
        // Room for the first lines only, so that the failure comes after a successful open.
        fault.sizeLimit = 64;
    }) << 13 << true;
}
// clang-format on

void tst_Cdma::exportFailures()
{
    QFETCH(CdmaFaultSetup, setup);
    QFETCH(int, result);
    QFETCH(bool, throughFileDialog);

    DiagnosticsCdmaUI *ui = show();
    QVERIFY(ui);
    const QByteArray earlier = "an earlier export\n";
    CdmaFault fault;
    setup(QDir(m_out->path()), fault);
    // The checks inside the setup function leave only that function, so a failure there has to be
    // picked up here.
    if (QTest::currentTestFailed())
        return;
    const QString target = fault.target;
    const QString earlierPath = fault.earlierPath;
    // Written after the setup because its path may lie in a directory that the setup has just
    // created.
    QVERIFY(writeFileBytes(earlierPath, earlier));
    // Taken with directories included, so that a leftover temporary file or a newly made directory
    // appears in the comparison after the export.
    const QStringList filesBefore = QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Tries out a harmless limit of 1048576 bytes to learn whether this system lets the limit be
    // set. The probe is gone at the end of the condition.
    if (fault.sizeLimit && !FileSizeLimit(1 << 20).isActive())
        QSKIP("the file size limit cannot be lowered here");
    // The limit is held only around the export: it would cut any log file too.
    auto limited = [&fault] {
        // The limit lasts as long as the returned object. For rows without a limit the pointer is
        // null and nothing is changed.
        return fault.sizeLimit ? std::make_unique<FileSizeLimit>(fault.sizeLimit) : std::unique_ptr<FileSizeLimit>();
    };

    TraceCapture trace;
    // Starts with a value that is neither success nor one of the expected codes.
    int saved = -1;
    {
        auto limit = limited();
        saved = ui->saveFile(target);
    }
    QCOMPARE(saved, result);
    QVERIFY(m_messages.isEmpty()); // the caller reports failures
    // Only the rows that fail at opening write this message; in the write error row the open has
    // succeeded.
    if (result == 3)
        QCOMPARE(trace.matching(QStringLiteral("saveFile: Error in opening file")).size(), 1);
    QCOMPARE(readFileBytes(earlierPath), earlier);
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);

    if (throughFileDialog) {
        // The same fault once more, now by way of the Save button, whose handler has to turn the
        // result code into a message.
        FileDialogAnswerer answer(target);
        {
            // A new limit is needed because the first one ended with its block, before the files
            // were read back.
            auto limit = limited();
            button("Save")->click();
        }
        QCOMPARE(answer.dialogCount(), 1);
        QVERIFY2(answer.error().isEmpty(), qPrintable(answer.error()));
        QCOMPARE(m_messages.size(), 1);
        // A failed export is shown with the same icon as a successful one; caption and text make
        // the difference.
        QCOMPARE(m_messages[0].icon, QMessageBox::Information);
        QCOMPARE(m_messages[0].caption, trKey(QStringLiteral("IDS_ERROR_CAPTION")));
        QCOMPARE(m_messages[0].text, trKey(QStringLiteral("IDS_EXPORTFAILURE_PROMPT")));
        QCOMPARE(m_messages[0].parent, mainWidget());
        QCOMPARE(readFileBytes(earlierPath), earlier);
        QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }
    // Covers both routes, since the trace has been recording from before the first export.
    QVERIFY(trace.matching(QStringLiteral("file writing success")).isEmpty());
}

// --- The loaded plug-in ---

void tst_Cdma::throughLoadedPlugin()
{
    const QString profilePath = sourceDir() + QStringLiteral("/profiles/cdma.json");
    QString error;
    QVERIFY2(ZemoSim::loadProfile(profilePath, &error), qPrintable(error));
    // The expected ESN is taken from the profile itself, so the test follows when the profile
    // changes.
    const QString profileEsn = QJsonDocument::fromJson(readFileBytes(profilePath))
                                   .object()
                                   .value(QStringLiteral("DevSrv_GetESN"))
                                   .toObject()
                                   .value(QStringLiteral("esn"))
                                   .toString();
    // A missing function or field would yield an empty string above, and the comparison with the
    // label would then have no meaning.
    QVERIFY(!profileEsn.isEmpty());

    QPluginLoader loader(buildBaseDir() + QStringLiteral("/plugins/DiagnosisPlugin/libDiagnosisPlugin.so"));
    QObject *object = loader.instance();
    QVERIFY2(object, qPrintable(loader.errorString()));
    // The plug-in's one object offers both interfaces: one opens the window, the other receives
    // the host's events.
    auto *plugin = qobject_cast<IUIPlugin *>(object);
    auto *notify = qobject_cast<INotify *>(object);
    QVERIFY(plugin && notify);
    QVERIFY(plugin->Init());

    TraceCapture trace;
    // This message marks each entry into CreateInstance, so counting it shows whether the plug-in
    // asks for the object again or keeps the one it has.
    const QString created = QStringLiteral("DiagnosticsCdmaUI.cpp: CreateInstance: Entered");
    QVERIFY(plugin->ShowWindow(m_host));
    QPointer<ExtendDialog> dialog = latestDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(shownRows(), allKeys());
    QCOMPARE(valueText(kEsn), profileEsn);
    button("Cancel")->click();
    processDeletes();
    QVERIFY(!dialog);

    // The same object builds the next window from the device's answers of now.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetSimStatus"), {{"state", 240}}));
    QVERIFY(plugin->ShowWindow(m_host));
    dialog = latestDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(shownRows(), keysWithout({kSimMessages, kSimContacts}));
    // Two windows, one creation. The count is taken before the test calls CreateInstance itself,
    // as that would add to it.
    QCOMPARE(trace.matching(created).size(), 1);
    QPointer<DiagnosticsCdmaUI> cdma = DiagnosticsCdmaUI::CreateInstance(); // the plug-in's own

    // Another host event changes nothing; closing the application closes and destroys.
    QCOMPARE(notify->Notify(0x1003), 0);
    QVERIFY(cdma && dialog && dialog->isVisible());
    QCOMPARE(notify->Notify(HostEvent::ApplicationClosing), 0);
    // The object is gone when Notify returns, whereas its dialog may need the event loop, so
    // processDeletes comes before the check on it.
    QVERIFY(!cdma);
    processDeletes();
    QVERIFY(!dialog);

    // A window closed before the event: the object stays.
    trace.clear();
    QVERIFY(plugin->ShowWindow(m_host));
    // The trace was cleared, so this one entry is a new creation: the plug-in has noticed that its
    // former object was destroyed.
    QCOMPARE(trace.matching(created).size(), 1);
    cdma = DiagnosticsCdmaUI::CreateInstance();
    button("Cancel")->click();
    processDeletes();
    // The same event as above, but with no window open. In that case the plug-in leaves the object
    // alive.
    QCOMPARE(notify->Notify(HostEvent::ApplicationClosing), 0);
    QVERIFY(cdma);

    // A window of another device type in between neither drops nor duplicates the object,
    // and the teardown gives it back.
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 0}}));
    trace.clear();
    QVERIFY(plugin->ShowWindow(m_host));
    QVERIFY(!latestDialog());
    // Searched without a name, because a window for the other device type is an ExtendDialog too
    // but not called dialogCdma.
    const auto tabbed = m_host->findChildren<ExtendDialog *>();
    QCOMPARE(tabbed.size(), 1);
    tabbed.first()->close();
    processDeletes();
    QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 1}}));
    QVERIFY(plugin->ShowWindow(m_host));
    QVERIFY(latestDialog());
    // The plug-in has gone back to the object it had. This too must be checked before the test's
    // own CreateInstance below.
    QVERIFY(trace.matching(created).isEmpty());
    QCOMPARE(DiagnosticsCdmaUI::CreateInstance(), cdma.data());

    // The last window is still open here, and the teardown must destroy the object all the same.
    plugin->ReleaseResources();
    QVERIFY(!cdma);
    plugin->UnSDKRegisterEvent();
}

// The macro supplies main with the QApplication that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_Cdma)
#include "tst_cdma.moc"
