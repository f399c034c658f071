// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsConfigParse.h"

#include "DeviceText.h"
#include "DiagnosticsTrace.h"

#include <CommonUtils.h>
#include <ZemoSdk.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using DiagnosisContract::ConfigurationStatus;

namespace {
// A configuration is a few kilobytes; anything this large is not one and is not read.
constexpr qint64 MaxConfigFileSize = 4 * 1024 * 1024;

// Only exactly "false" hides a tab or an item; an absent or any other value shows it.
bool showValue(const QXmlStreamAttributes &attributes)
{
    // The comparison is case-sensitive, so "False" and "0" still show the entry. A missing
    // attribute reads as an empty string, which differs from "false" too.
    return attributes.value(QLatin1String("show")) != QLatin1String("false");
}
}

DiagnosticsConfigParse *DiagnosticsConfigParse::m_pInstance = nullptr;
int DiagnosticsConfigParse::m_iInstanceCount = 0;

DiagnosticsConfigParse *DiagnosticsConfigParse::GetInstance()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pInstance)
        m_pInstance = new DiagnosticsConfigParse;
    ++m_iInstanceCount;
    return m_pInstance;
}

// With two GetInstance calls the count is 2: the first two calls here lower it to 1 and 0 and
// return, and the third deletes the object. A further call finds no instance and does nothing.
void DiagnosticsConfigParse::DestroyInstance()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pInstance)
        return;
    if (m_iInstanceCount > 0) {
        --m_iInstanceCount;
        return;
    }
    delete m_pInstance;
    m_pInstance = nullptr;
}

DiagnosticsConfigParse::DiagnosticsConfigParse()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The containers are created here and nowhere else. After ReleaseData the getters answer null,
    // and a later load stores nothing, because the parsing methods test these pointers first.
    m_listDiagTab = new QList<DiagTabInfo>;
    m_pHashSetting = new QHash<QString, QString>;
    m_pHashFunction = new QHash<QString, QString>;
}

DiagnosticsConfigParse::~DiagnosticsConfigParse()
{
    DIAG_TRACE("%s: %s: %s: called");
    ReleaseData();
}

// Checks the path, then parses the file in one pass through readFile. Only m_status starts afresh:
// tabs and map entries gather in the members, so a second load would append its tabs to those of
// the first and overwrite entries with equal names.
int DiagnosticsConfigParse::LoadFile(QString fileName)
{
    DIAG_TRACE("%s: %s: %s: called");
    const QString path = CommonUtils::GetPluginLibraryPath() + QLatin1Char('/')
                         + QLatin1String(DiagnosisContract::PluginFolder) + QLatin1Char('/') + fileName;
    m_status = ConfigurationStatus();
    m_status.path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists()) {
        DIAG_TRACE("%s: %s: %s: No file at:%s", path.toLocal8Bit().constData());
        m_status.problem = ConfigurationStatus::Problem::Missing;
        m_status.detail = QStringLiteral("there is no such file");
        return 3;
    }
    // A device node or pipe at that place could block the reader forever.
    if (!info.isFile() || info.size() > MaxConfigFileSize) {
        DIAG_TRACE("%s: %s: %s: Not a configuration file:%s", path.toLocal8Bit().constData());
        m_status.problem = ConfigurationStatus::Problem::NotAFile;
        m_status.detail = info.isFile() ? QStringLiteral("larger than a configuration can be")
                                        : QStringLiteral("it is not a regular file");
        return 3;
    }

    // Read as bytes: text mode drops every CR byte, which breaks UTF-16 files (a CRLF line end
    // leaves the rest of the file off by one byte). The XML reader normalises line ends itself.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DIAG_TRACE("%s: %s: %s: Error open file:%s", path.toLocal8Bit().constData());
        m_status.problem = ConfigurationStatus::Problem::Unreadable;
        m_status.detail = file.errorString();
        return 3;
    }
    QXmlStreamReader reader(&file);
    const bool complete = readFile(reader);
    file.close();
    if (!complete) {
        m_status.problem = ConfigurationStatus::Problem::Malformed;
        // The reader keeps its own position and error text, so both can still be asked after the
        // file is closed.
        m_status.line = reader.lineNumber();
        m_status.column = reader.columnNumber();
        m_status.detail = reader.errorString();
    }
    return complete ? 0 : 3;
}

DiagnosisContract::ConfigurationStatus DiagnosticsConfigParse::configurationStatus() const
{
    return m_status;
}

// Looks for a start element named zemodoc, then hands the start elements after it to populateHash.
// A well-formed document without one gives true and leaves the containers as they were.
bool DiagnosticsConfigParse::readFile(QXmlStreamReader &reader)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!reader.device()) {
        DIAG_TRACE("%s: %s: %s:Stream reader not bind with device");
        return false;
    }
    bool complete = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError()) {
            DIAG_TRACE("%s: %s: %s: Read Error: n");
            return false;
        }
        if (!reader.isStartElement() || reader.name() != QLatin1String("zemodoc"))
            continue;
        // Everything after the root's start, up to the end of the document, goes through
        // populateHash, so a fault after the root's end tag also fails the load. The token
        // right after the root's start can already be broken (the reader is then at its end).
        reader.readNext();
        if (reader.hasError()) {
            DIAG_TRACE("%s: %s: %s: GroupInfo Read Error");
            complete = false;
        }
        while (complete && !reader.atEnd()) {
            if (reader.isStartElement())
                populateHash(reader);
            // Steps past the token on which populateHash left the reader, which may be the end tag
            // of a tab or a text element. An error met inside populateHash persists in the reader,
            // so the check below catches it as well.
            reader.readNext();
            if (reader.hasError()) {
                DIAG_TRACE("%s: %s: %s: GroupInfo Read Error");
                complete = false;
                break;
            }
        }
    }
    return complete;
}

// Works as a small state machine across calls: m_strSection decides how an item is read, and
// m_strCustomize whether the next simmsgprompt counts. End tags reset neither, so the order of
// elements in the file matters.
void DiagnosticsConfigParse::populateHash(QXmlStreamReader &reader)
{
    DIAG_TRACE("%s: %s: %s: called");
    const auto element = reader.name();
    if (element == QLatin1String("function")) {
        m_strSection = QStringLiteral("function");
    } else if (element == QLatin1String("CDMADiagnostics")) {
        m_strSection = QStringLiteral("CDMADiagnostics");
    } else if (element == QLatin1String("tab")) {
        readTabInfo(reader);
    } else if (element == QLatin1String("item")) {
        if (!m_pHashFunction)
            return;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (m_strSection == QLatin1String("function")) {
            m_strName = attributes.value(QLatin1String("name")).toString();
            m_strValue = attributes.value(QLatin1String("value")).toString();
            m_pHashFunction->insert(m_strName, m_strValue);
        } else if (m_strSection == QLatin1String("CDMADiagnostics")) {
            m_strName = attributes.value(QLatin1String("name")).toString();
            m_strValue = attributes.value(QLatin1String("show")).toString();
            // Shares the map with the function items, here with the text of "show" as the value.
            // If a name occurs in both sections, the later one in the file replaces the earlier.
            m_pHashFunction->insert(m_strName, m_strValue);
        }
    } else if (element == QLatin1String("common")) {
        m_strCustomize = QStringLiteral("true");
    } else if (element == QLatin1String("customize")) {
        // Asks the device again for each customize element. A failed query gives an empty name,
        // which matches just an element whose name is empty or absent.
        const QString deviceName = getCustomizeName();
        if (reader.attributes().value(QLatin1String("name")) == deviceName)
            m_strCustomize = QStringLiteral("true");
    } else if (element == QLatin1String("simmsgprompt")) {
        if (m_strCustomize != QLatin1String("true"))
            return;
        // Uses up the permission given by common or a matching customize. With a prompt under
        // common and another under a matching customize, both go to the same key and the later one
        // wins; under a customize that does not match, the flag is still "false" and the prompt is
        // skipped.
        m_strCustomize = QStringLiteral("false");
        // Moves the reader to the closing tag. A child element inside the prompt raises a reader
        // error, which makes the whole load fail.
        m_strValue = reader.readElementText();
        if (m_pHashSetting)
            m_pHashSetting->insert(QStringLiteral("simmsgprompt"), m_strValue);
    }
}

void DiagnosticsConfigParse::readTabInfo(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    DiagTabInfo tab;
    tab.name = attributes.value(QLatin1String("name")).toString();
    tab.resourceID = attributes.value(QLatin1String("resourceID")).toString();
    tab.show = showValue(attributes);
    // On the heap because copies of the tab share the pointer. Once the tab is in m_listDiagTab,
    // ReleaseData frees the list; on the other paths this method must.
    tab.plistItem = new QList<DiagItemInfo>;

    // Leaves the tab's own start tag first; otherwise the name check in the loop would take it for
    // the end and store an empty tab.
    reader.readNext();
    for (;;) {
        // The tab's end tag, or the start of another tab, which is consumed with it.
        if (reader.name() == QLatin1String("tab")) {
            if (m_listDiagTab)
                m_listDiagTab->append(tab);
            else
                delete tab.plistItem;
            return;
        }
        if (reader.isStartElement() && reader.name() == QLatin1String("item")) {
            const QXmlStreamAttributes itemAttributes = reader.attributes();
            DiagItemInfo item;
            item.name = itemAttributes.value(QLatin1String("name")).toString();
            item.resourceID = itemAttributes.value(QLatin1String("resourceID")).toString();
            item.show = showValue(itemAttributes);
            tab.plistItem->append(item);
        }
        reader.readNext();
        if (reader.atEnd() || reader.hasError()) {
            // Unfinished tab: not appended.
            delete tab.plistItem;
            return;
        }
    }
}

QString DiagnosticsConfigParse::getCustomizeName()
{
    char name[ZEMO_CUSTOMIZE_NAME_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_getCustomizeName: %s", name);
    const ZEMO_RESULT result = ZEMO_DevSrv_GetCustomizeName(name);
    DIAG_TRACE("=======> %s: %s: %s: ZEMO_DevSrv_getCustomizeName returned %li", result);
    if (result != 0)
        return QString();
    const QString text = DeviceText::ascii(name);
    DIAG_TRACE("=======> %s: %s: %s: ZEMO_DevSrv_getCustomizeName success: %s", text.toLatin1().constData());
    return text;
}

QList<DiagTabInfo> *DiagnosticsConfigParse::GetTabInformation()
{
    DIAG_TRACE("%s: %s: %s: called");
    return m_listDiagTab;
}

// Holds both kinds of item by name: the "value" of those under function and the "show" text of
// those under CDMADiagnostics. The caller gets the member itself, so the pointer dangles after
// ReleaseData.
QHash<QString, QString> *DiagnosticsConfigParse::GetSettingInformation()
{
    DIAG_TRACE("%s: %s: %s: called");
    return m_pHashFunction;
}

// The one key stored is simmsgprompt, so the map is empty when the file has no prompt that applies
// to this device.
QHash<QString, QString> *DiagnosticsConfigParse::GetDeviceCustomizationInformation()
{
    DIAG_TRACE("%s: %s: %s: called");
    return m_pHashSetting;
}

// Sets the pointers to null after the delete, so that the destructor can run it again after an
// explicit call. Item lists go first, since they are reached through the tabs.
void DiagnosticsConfigParse::ReleaseData()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (m_listDiagTab) {
        for (const DiagTabInfo &tab : qAsConst(*m_listDiagTab))
            delete tab.plistItem;
        delete m_listDiagTab;
        m_listDiagTab = nullptr;
    }
    if (m_pHashSetting) {
        delete m_pHashSetting;
        m_pHashSetting = nullptr;
    }
    if (m_pHashFunction) {
        delete m_pHashFunction;
        m_pHashFunction = nullptr;
    }
}
