// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The profile schema against what it describes: the device library's exported functions, the
// users' description of the format, and what the live sources' builder makes.

#include <ProfileBuilder.h>
#include <ProfileSchema.h>
#include <ZemoSdk.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

// The library file the test's ZEMO_ functions come from.
QString deviceLibraryPath()
{
    // dladdr finds the loaded object that contains the function's address, so the path is that of
    // the library this process really uses and not one found by a search. An empty string means it
    // could not be told.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ZEMO_DevSrv_GetDevStatus), &info) || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}

// Every function a shared library exports whose name starts with prefix, read from the
// file's dynamic symbol table (what a program can bind to, whatever the headers declare).
QSet<QString> exportedFunctions(const QString &path, const char *prefix, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    // The whole file stays in memory, and the header, section and symbol pointers below all point
    // into this array. Names are copied into QStrings before it goes away.
    const QByteArray image = file.readAll();
    const auto *header = reinterpret_cast<const ElfW(Ehdr) *>(image.constData());
    // The order matters: the size is checked before the header is read, then the magic bytes, then
    // that the section header table (e_shoff plus e_shnum entries) ends inside the file. Only
    // after that may sections be indexed.
    if (image.size() < int(sizeof *header) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_shoff + qint64(header->e_shnum) * sizeof(ElfW(Shdr)) > quint64(image.size())) {
        *error = QStringLiteral("not an ELF file of this machine's class");
        return {};
    }
    const auto *sections = reinterpret_cast<const ElfW(Shdr) *>(image.constData() + header->e_shoff);
    QSet<QString> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        // The sh_link of a dynamic symbol section is the index of the section holding its names,
        // so it must be a valid index before it is used below.
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum)
            continue;
        const ElfW(Shdr) &strings = sections[sections[i].sh_link];
        const auto *symbols = reinterpret_cast<const ElfW(Sym) *>(image.constData() + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(ElfW(Sym));
        for (size_t n = 0; n < count; ++n) {
            const ElfW(Sym) &symbol = symbols[n];
            // Leaves out symbols the library merely imports (undefined section), anything that is
            // not a function, symbols without default visibility, and name offsets beyond the
            // string table.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC
                || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT || symbol.st_name >= strings.sh_size)
                continue;
            // st_name is an offset into the string table, which itself begins at sh_offset in the
            // file.
            const char *name = image.constData() + strings.sh_offset + symbol.st_name;
            if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
                names.insert(QString::fromLatin1(name));
        }
    }
    // An empty result thus comes with a reason on every path, and *error is left untouched when
    // names were found.
    if (names.isEmpty())
        *error = QStringLiteral("no %1 function in the dynamic symbol table").arg(QLatin1String(prefix));
    return names;
}

// Gives an empty array if the file cannot be read; the test treats that as a failure.
QByteArray readmeText()
{
    QFile file(QStringLiteral(DIAG_TEST_SOURCE_DIR "/profiles/README.md"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The README row of a key: the table line that names it in backticks.
QString readmeRow(const QByteArray &readme, const char *key)
{
    // The backticks are part of the search, so a key that is the beginning of a longer key does
    // not match the longer one's row.
    const QString needle = QLatin1Char('`') + QLatin1String(key) + QLatin1Char('`');
    const QStringList lines = QString::fromUtf8(readme).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The line begins with a bar, so section 0 is the empty text before it and section 1 the
        // first cell. For "| `A` | `b` |" section 1 holds `A` and section 2 holds `b`. Searching
        // the first cell alone skips rows that mention the key elsewhere.
        if (line.startsWith(QLatin1Char('|')) && line.section(QLatin1Char('|'), 1, 1).contains(needle))
            return line;
    }
    return QString();
}

} // namespace

// Compares the schema's function table with three other accounts of the same functions: the
// symbols the library exports, in both directions, the key table in the README, and the profile
// the builder produces. A function added to or dropped from just one of them makes a test fail.
class tst_ProfileSchema : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyHasItsEntryPoint_data();
    void everyKeyHasItsEntryPoint();
    void everyEntryPointHasItsKey();
    void everyKeyIsDescribedForUsers_data();
    void everyKeyIsDescribedForUsers();
    void builderMakesWhatTheSchemaAccepts();
};

void tst_ProfileSchema::everyKeyHasItsEntryPoint_data()
{
    QTest::addColumn<QString>("key");
    // One row per function in the schema, named after its key, so a failure names the function at
    // once.
    for (const Schema::FunctionLayout &function : Schema::functions())
        QTest::newRow(function.key) << QString::fromLatin1(function.key);
}

void tst_ProfileSchema::everyKeyHasItsEntryPoint()
{
    QFETCH(QString, key);
    const QString library = deviceLibraryPath();
    QVERIFY(!library.isEmpty());
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the lookup
    // cannot end up in a second copy loaded for the test.
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(handle, dlerror());
    // Schema keys leave out the library's prefix: DevSrv_GetSN stands for ZEMO_DevSrv_GetSN.
    const QByteArray symbol = "ZEMO_" + key.toLatin1();
    void *entry = dlsym(handle, symbol.constData());
    // Gives back the reference dlopen took. The entry is only compared with null afterwards and is
    // not called.
    dlclose(handle);
    QVERIFY2(entry, symbol.constData());
}

void tst_ProfileSchema::everyEntryPointHasItsKey()
{
    QString error;
    const QSet<QString> exported = exportedFunctions(deviceLibraryPath(), "ZEMO_", &error);
    QVERIFY2(!exported.isEmpty(), qPrintable(error));
    QSet<QString> keys;
    for (const Schema::FunctionLayout &function : Schema::functions())
        keys.insert(QStringLiteral("ZEMO_") + QLatin1String(function.key));
    // Starts from all exported names and removes those with a key; what is left are functions the
    // schema does not know.
    QStringList withoutKey = QStringList(exported.begin(), exported.end());
    withoutKey.erase(std::remove_if(withoutKey.begin(), withoutKey.end(),
                                    [&](const QString &name) { return keys.contains(name); }),
                     withoutKey.end());
    // A QSet has no fixed order, so sorting keeps the failure message the same from run to run.
    withoutKey.sort();
    QVERIFY2(withoutKey.isEmpty(), qPrintable(withoutKey.join(QStringLiteral(", "))));
    // At this point every exported name is known to have a key, so equal sizes mean equal sets; a
    // key without an exported function makes the sizes differ.
    QCOMPARE(exported.size(), keys.size());
}

void tst_ProfileSchema::everyKeyIsDescribedForUsers_data()
{
    // Called directly, it fills the table of the test now being prepared, so both tests go through
    // the same keys.
    everyKeyHasItsEntryPoint_data();
}

void tst_ProfileSchema::everyKeyIsDescribedForUsers()
{
    QFETCH(QString, key);
    // Static, so the file is read once and shared by all rows.
    static const QByteArray readme = readmeText();
    QVERIFY(!readme.isEmpty());
    const Schema::FunctionLayout *function = Schema::function(key);
    QVERIFY(function);
    const QString row = readmeRow(readme, function->key);
    QVERIFY2(!row.isEmpty(), "no row of the function key table names it");
    // The second cell of the row lists the fields; each must stand there in backticks under the
    // exact name the schema uses.
    const QString fields = row.section(QLatin1Char('|'), 2, 2);
    for (const Schema::FieldLayout &field : function->fields)
        QVERIFY2(fields.contains(QLatin1Char('`') + QLatin1String(field.name) + QLatin1Char('`')), field.name);
}

void tst_ProfileSchema::builderMakesWhatTheSchemaAccepts()
{
    // Every builder call, each with its optional parts given.
    Schema::ProfileBuilder b;
    // The calls chain on one builder. The values need only be ones the schema accepts, since the
    // test looks at which keys and fields come out and not at their content.
    b.devStatus(3)
        .productType(0)
        .customizeName(QStringLiteral("Maker"))
        .firmwareVersion(QStringLiteral("1.0"), QStringLiteral("A"))
        .imei(QStringLiteral("356938035643809"))
        .deviceName(QStringLiteral("ZM-2000"))
        .esn(QStringLiteral("80ABCDEF"), QStringLiteral("A0000012345678"))
        .portInfo(2, QStringLiteral("ttyUSB2"))
        .pinStatus(1)
        .simStatus(1)
        .imsi(QStringLiteral("262011234567890"))
        .iccid(QStringLiteral("89490200001234567890"))
        .userNumMemAbility(1, 1, 1, 0, 0)
        .userNumber(QStringLiteral("+491701234567"))
        .smsCentreNumber(QStringLiteral("+491710760000"))
        .messageCounts({{ZEMO_STORAGE_SIM, 3}, {ZEMO_STORAGE_DEVICE, 0}})
        .messageInfo({{ZEMO_STORAGE_SIM, {30, 3}}})
        .simPhonebook(12, 250)
        .devicePhonebook(4, 500)
        .callbackRegistrations()
        .regReportSetters()
        .rowRssi(20, 0)
        .set(Schema::ValueId::RssiDbm, -72)
        .umtsSignal(-80, -6)
        .lteSignal(-95, -11)
        .set(Schema::ValueId::LteSinr, 13)
        .set(Schema::ValueId::NrRsrp, -88)
        .set(Schema::ValueId::NrRsrq, -10)
        .set(Schema::ValueId::NrSinr, 21)
        .nrRegistration(1, 0x00A1B2, Q_UINT64_C(0xFEDCBA987))
        .csRegistration(2, 1, QStringLiteral("1A2B"), QStringLiteral("01A3C5F8"))
        .psRegistration(2, 5, QStringLiteral("1A2B"), QStringLiteral("01A3C5F8"))
        .currentPlmn(0, 7, QStringLiteral("Operator"), QStringLiteral("OP"))
        .psState(1)
        .ipAddress(QStringLiteral("10.0.0.2"))
        .dns(QStringLiteral("10.0.0.1"))
        .networkName(QStringLiteral("Operator"))
        .networkType(QStringLiteral("LTE"))
        .lte(true)
        .apn(QStringLiteral("internet"))
        .profileName(QStringLiteral("internet"));
    const QJsonObject profile = b.profile();
    QSet<QString> written;
    for (auto it = profile.begin(); it != profile.end(); ++it) {
        // The host entry is not a library function: it has its own check and is kept out of the
        // written keys, which are compared with the function table below.
        if (it.key() == QLatin1String(Schema::Top::host)) {
            QCOMPARE(Schema::checkHost(it.value()), QString());
            continue;
        }
        // An empty string means the schema accepts the entry; otherwise the text says what is
        // wrong and appears in the failure output.
        QCOMPARE(Schema::checkEntry(it.key(), it.value()), QString());
        written.insert(it.key());
        // Every field the function has is given.
        const Schema::FunctionLayout *function = Schema::function(it.key());
        for (const Schema::FieldLayout &field : function->fields) {
            // The SMSC's length integer defaults to the number's own length.
            if (qstrcmp(field.name, Schema::Field::length) == 0)
                continue;
            QVERIFY2(it.value().toObject().contains(QLatin1String(field.name)),
                     qPrintable(it.key() + QLatin1Char('.') + QLatin1String(field.name)));
        }
    }
    QVERIFY(profile.contains(QLatin1String(Schema::Top::host)));
    // What no live source reads from a modem is not built; everything else is.
    const QSet<QString> notBuilt{QLatin1String(Schema::Key::DevSrv_GetSN),
                                 QLatin1String(Schema::Key::DevSrv_GetVoltage),
                                 QLatin1String(Schema::Key::DevSrv_GetNumberOfCarrier),
                                 QLatin1String(Schema::Key::NetSrv_GetPrlVer),
                                 QLatin1String(Schema::Key::NetSrv_GetLteScInfo)};
    for (const Schema::FunctionLayout &function : Schema::functions()) {
        const QString key = QLatin1String(function.key);
        // The two sides must differ, so each key is either written or listed as not built. A key
        // in neither place fails, and so does one still listed although the builder now writes it.
        QVERIFY2(written.contains(key) != notBuilt.contains(key), function.key);
    }
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_ProfileSchema)
#include "tst_profileschema.moc"
