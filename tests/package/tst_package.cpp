// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The release's files agree: CHANGELOG.md, the AppStream metainfo's <releases>, debian/changelog
// and the version the build gives the programs, so that a release names one version and one
// date everywhere a user or a distribution reads it.

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Two releases are equal when both version text and date match. QList's == relies on this operator
// in releaseFilesAgree, so 1.0.0 and 1.0 count as different versions.
struct Release
{
    QString version;
    QDate date;
    bool operator==(const Release &other) const { return version == other.version && date == other.date; }
};

// What a file says of its releases, newest first, and what in it could not be read.
struct Releases
{
    QList<Release> list;
    // Each parser goes on after a bad entry, so one run can report several. The tests check this
    // list as well as the releases, since a skipped entry would otherwise just be absent.
    QStringList errors;
};

// Gives one line such as "1.1.0 2027-02-01, 1.0.0 2026-12-26", and an empty string for an empty
// list. parsersReadEachForm compares against this text, so a change of format here breaks its
// expected values.
QString describe(const QList<Release> &releases)
{
    QStringList parts;
    for (const Release &release : releases)
        parts.append(release.version + QLatin1Char(' ') + release.date.toString(Qt::ISODate));
    return parts.join(QStringLiteral(", "));
}

// ## Unreleased
// ## 1.0.0 — 2026-12-26
Releases changelogReleases(const QString &markdown)
{
    // The separator is an em dash with a space on either side; a hyphen does not match. Both ends
    // are anchored, so text after the date makes the heading an error.
    static const QRegularExpression heading(QStringLiteral("^## (\\S+) — (\\d{4}-\\d{2}-\\d{2})$"));
    Releases releases;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        // The space in the prefix keeps deeper headings out: "### Added" has a third # where the
        // space would be.
        if (!line.startsWith(QLatin1String("## ")) || line == QLatin1String("## Unreleased"))
            continue;
        const QRegularExpressionMatch match = heading.match(line);
        // The pattern only counts digits, so 2026-13-40 matches it and fails here. A line that
        // doesn't match gets a null date, which lets one validity check cover both cases.
        const QDate date = match.hasMatch() ? QDate::fromString(match.captured(2), Qt::ISODate) : QDate();
        if (!date.isValid())
            releases.errors.append(QStringLiteral("not a release heading: \"%1\"").arg(line));
        else
            releases.list.append({match.captured(1), date});
    }
    return releases;
}

// <releases>
//   <release version="1.0.0" date="2026-12-26"/>
// </releases>
Releases appStreamReleases(const QByteArray &xml)
{
    Releases releases;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Matches by element name at any depth. Children such as <description> and all end tags
        // pass by.
        if (!reader.isStartElement() || reader.name() != QLatin1String("release"))
            continue;
        const QString version = reader.attributes().value(QLatin1String("version")).toString();
        const QDate date = QDate::fromString(reader.attributes().value(QLatin1String("date")).toString(), Qt::ISODate);
        if (version.isEmpty() || !date.isValid())
            releases.errors.append(
                QStringLiteral("a <release> without version or date at line %1").arg(reader.lineNumber()));
        else
            releases.list.append({version, date});
    }
    // Malformed XML also ends the loop, keeping the releases read so far. Empty input counts as an
    // error too, so a metainfo file that can't be opened shows up here.
    if (reader.hasError())
        releases.errors.append(reader.errorString());
    return releases;
}

// diagnosis (1.0.0) unstable; urgency=medium
//
//   * First package.
//
//  -- DiagnosisPlugin developers <developers@diagnosisplugin.org>  Sat, 26 Dec 2026 06:00:00 +0000
Releases debianReleases(const QString &text)
{
    // The name must start the line, which keeps indented change lines out. All that stands in the
    // brackets is the version, so a suffix such as -1 would make it differ from the changelog's.
    static const QRegularExpression entry(QStringLiteral("^\\S+ \\(([^)]+)\\) "));
    // Needs the two spaces after the address. Weekday, time and offset are not captured: the day
    // counts as written, with no conversion to UTC.
    static const QRegularExpression trailer(QStringLiteral("^ -- .*>  \\w{3}, (\\d{1,2} \\w{3} \\d{4}) "));
    Releases releases;
    // Carries the version from an entry's first line down to its trailer, where the release is
    // added.
    QString version;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch head = entry.match(line);
        if (head.hasMatch()) {
            version = head.captured(1);
            continue;
        }
        const QRegularExpressionMatch tail = trailer.match(line);
        if (!tail.hasMatch())
            continue;
        // The C locale reads English month names whatever the locale of the machine running the
        // test.
        const QDate date = QLocale::c().toDate(tail.captured(1), QStringLiteral("d MMM yyyy"));
        if (version.isEmpty() || !date.isValid())
            releases.errors.append(QStringLiteral("an entry without version or date: \"%1\"").arg(line));
        else
            releases.list.append({version, date});
        // Without this, a second trailer with no heading of its own would take the previous
        // entry's version instead of being an error.
        version.clear();
    }
    return releases;
}

// A file that can't be opened reads as empty; the checks in releaseFilesAgree then fail.
QByteArray sourceFile(const QString &relative)
{
    QFile file(QStringLiteral(DIAG_TEST_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Lets the test tables hold Releases as a column. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Releases)

class tst_Package : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the _data slot first, then the slot of the same name once per row.
    void parsersReadEachForm_data();
    void parsersReadEachForm();
    void releaseFilesAgree_data();
    void releaseFilesAgree();
};

// clang-format off
void tst_Package::parsersReadEachForm_data()
{
    QTest::addColumn<Releases>("read");
    QTest::addColumn<QString>("releases");
    QTest::addColumn<int>("errors");

    QTest::newRow("CHANGELOG: unreleased, two releases")
        << changelogReleases(QStringLiteral("# Changes\n## Unreleased\n- x\n## 1.1.0 — 2027-02-01\n## 1.0.0 — 2026-12-26\n"))
        << "1.1.0 2027-02-01, 1.0.0 2026-12-26" << 0;
    // The hyphen and day-first date give one error, and the valid heading after it is still read.
    QTest::newRow("CHANGELOG: a heading in another form")
        << changelogReleases(QStringLiteral("## 1.1.0 - 01.02.2027\n## 1.0.0 — 2026-12-26\n"))
        << "1.0.0 2026-12-26" << 1;
    QTest::newRow("AppStream: two releases")
        << appStreamReleases("<component><releases><release version=\"1.1.0\" date=\"2027-02-01\"/>"
                             "<release version=\"1.0.0\" date=\"2026-12-26\"><description/></release></releases></component>")
        << "1.1.0 2027-02-01, 1.0.0 2026-12-26" << 0;
    QTest::newRow("AppStream: a release without a date")
        << appStreamReleases("<component><releases><release version=\"1.1.0\"/></releases></component>")
        << "" << 1;
    QTest::newRow("debian/changelog: two entries")
        << debianReleases(QStringLiteral("diagnosis (1.1.0) unstable; urgency=medium\n\n  * b\n\n"
                                         " -- A <a@b.org>  Mon, 01 Feb 2027 10:00:00 +0000\n\n"
                                         "diagnosis (1.0.0) unstable; urgency=medium\n\n  * a\n\n"
                                         " -- A <a@b.org>  Sat, 26 Dec 2026 06:00:00 +0000\n"))
        << "1.1.0 2027-02-01, 1.0.0 2026-12-26" << 0;
}
// clang-format on

void tst_Package::parsersReadEachForm()
{
    QFETCH(Releases, read);
    QFETCH(QString, releases);
    QFETCH(int, errors);

    QCOMPARE(describe(read.list), releases);
    QCOMPARE(read.errors.size(), errors);
}

// clang-format off
void tst_Package::releaseFilesAgree_data()
{
    QTest::addColumn<Releases>("one");
    QTest::addColumn<Releases>("other");

    const Releases changelog = changelogReleases(QString::fromUtf8(sourceFile(QStringLiteral("CHANGELOG.md"))));
    const Releases appStream = appStreamReleases(sourceFile(QStringLiteral("packaging/org.diagnosisplugin.Diagnosis.metainfo.xml")));
    const Releases debian = debianReleases(QString::fromUtf8(sourceFile(QStringLiteral("debian/changelog"))));
    Releases built;
    // The build supplies only a version, so the date is borrowed from the changelog and this row
    // really compares versions. value(0) gives a default Release when the list is empty, where
    // at(0) would assert.
    built.list.append({QStringLiteral(DIAG_PROJECT_VERSION), changelog.list.value(0).date});
    Releases newest;
    newest.list = changelog.list.mid(0, 1);

    QTest::newRow("CHANGELOG.md and the AppStream releases") << changelog << appStream;
    QTest::newRow("CHANGELOG.md and debian/changelog") << changelog << debian;
    QTest::newRow("newest release and the build's version") << newest << built;
}
// clang-format on

void tst_Package::releaseFilesAgree()
{
    QFETCH(Releases, one);
    QFETCH(Releases, other);

    // Checked before the lists, so that an unreadable entry is reported by its own message and not
    // as a mere difference.
    QVERIFY2(one.errors.isEmpty() && other.errors.isEmpty(),
             qPrintable((one.errors + other.errors).join(QStringLiteral("; "))));
    // Two empty lists are equal, so without this two missing files would agree.
    QVERIFY(!one.list.isEmpty());
    // Order and length count as well: the same releases listed oldest first in one file fail.
    QVERIFY2(one.list == other.list,
             qPrintable(describe(one.list) + QStringLiteral(" against ") + describe(other.list)));
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_Package)
#include "tst_package.moc"
