// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <ExportTextFile.h>
#include <OutputFile.h>
#include <SaveTarget.h>
#include <TestFiles.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts a target in place in the folder and returns why it could not (empty: done).
using Setup = std::function<QString(const QString &target)>;

// Differs from exportBytes, so a test can tell a target that kept its old content from one the
// export reached.
const QByteArray earlier("an earlier export\n");
// The empty last string stands for a blank line. Each of the three strings ends in one newline,
// which is why exportBytes below closes with two.
const QStringList exportLines{QStringLiteral("Device"), QStringLiteral("IMEI 490154203237518"), QString()};
const QByteArray exportBytes("Device\nIMEI 490154203237518\n\n");

// Copies kind into a QString that the lambda captures by value, so the returned Setup can run
// later, when the data row is fetched.
Setup node(const char *kind, unsigned major = 0, unsigned minor = 0)
{
    const QString name = QLatin1String(kind);
    return [name, major, minor](const QString &target) { return makeNode(target, name, major, minor); };
}

// Leaves two entries in the folder: the node itself under the name target.real, and target as a
// symbolic link to it. A failure to make the node is passed on unchanged and no link is made.
Setup linkTo(const char *kind, unsigned major = 0, unsigned minor = 0)
{
    const Setup make = node(kind, major, minor);
    return [make](const QString &target) {
        const QString real = target + QStringLiteral(".real");
        const QString why = make(real);
        if (!why.isEmpty())
            return why;
        return QFile::link(real, target) ? QString() : QStringLiteral("cannot make the link");
    };
}

// stat() follows symbolic links, so this is the inode of the file behind a link. 0 stands for a
// path that cannot be examined, such as a missing file.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Reads st_rdev, the major and minor number a device node stands for, not st_dev, the file system
// it lies on. 0 if the path cannot be examined.
dev_t deviceNumberOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_rdev : 0;
}

// Runs a whole export: open, one writeLine per string, commit. A refused open returns before any
// line is written, with *opened false. The reason is fetched in both outcomes, so callers can
// check that it is empty exactly when the result is Written.
ExportTextFile::Result writeExport(const QString &target, bool *opened, QString *reason,
                                   const QStringList &lines = exportLines)
{
    ExportTextFile file(target);
    *opened = file.open();
    if (!*opened) {
        *reason = file.errorString();
        return ExportTextFile::OpenFailed;
    }
    for (const QString &line : lines)
        file.writeLine(line);
    // The writeLine calls above are not checked one by one; a write that failed has to show in the
    // result of commit.
    const ExportTextFile::Result result = file.commit();
    *reason = file.errorString();
    return result;
}

// Writes bytes to path as one of the host's outputs does; the reason on failure.
using Writer = std::function<QString(const QString &path, const QByteArray &bytes)>;

// The export's writer (both diagnostics windows).
QString writeThroughSaveTarget(const QString &path, const QByteArray &bytes)
{
    SaveTarget target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Text))
        return target.errorString();
    // The count returned by write is not looked at, so a short or failed write reaches the caller
    // through commit and errorString.
    target.device()->write(bytes);
    return target.commit() ? QString() : target.errorString();
}

// The signal log's: written as it goes.
QString writeThroughStream(const QString &path, const QByteArray &bytes)
{
    OutputFile::Stream stream(path);
    if (!stream.open())
        return stream.errorString();
    stream.device()->write(bytes);
    // There is no separate commit here: close gives the verdict on everything written before it.
    return stream.close() ? QString() : stream.errorString();
}

// What must survive a write to a file that already exists. A default-constructed value, all zeros,
// means the file could not be examined.
struct FileFacts
{
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t mode = 0;
};

FileFacts factsOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type: a
    // regular file's 0100644 becomes 0644.
    return {st.st_ino, st.st_uid, mode_t(st.st_mode & 07777)};
}

// System brings in FIFOs, sockets and device nodes, and Hidden brings in dot files, so a temporary
// file left behind shows up whatever its name looks like.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

}

// Both function types are used as QTest data columns, which go through QVariant and so need a
// metatype. The macro specialises a Qt template, so it has to stand outside the unnamed namespace
// and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Writer)

// The export writer (both diagnostics windows use it) on each kind of target.
class tst_SaveTarget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every data row, so each row starts in an empty
    // folder and no node, link or permission carries over to the next.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void targetKinds_data();
    void targetKinds();
    void fifoWithReaderGetsNothing();
    void inPlaceWhereNoTemporaryFile_data();
    void inPlaceWhereNoTemporaryFile();
    void binaryThroughTheSameRule_data();
    void binaryThroughTheSameRule();
    void fullDiskKeepsTheFile_data();
    void fullDiskKeepsTheFile();
    void symbolicLinks_data();
    void symbolicLinks();

private:
    // Dereferences m_dir, so it may be used only between init and cleanup.
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SaveTarget::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SaveTarget::cleanup()
{
    // Removing an entry needs write permission on the folder that holds it, and one row of the
    // in-place test after another leaves a folder at 0555. The permissions therefore have to be
    // restored before the reset below, which deletes the tree.
    if (m_dir) {
        // Folders an ordinary user made read-only are writable again before removal.
        QDirIterator it(m_dir->path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    m_dir.reset();
}

// clang-format off
void tst_SaveTarget::targetKinds_data()
{
    // The values streamed into a row must follow the order and the exact types of these columns.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("result");
    // What the target is afterwards, and the bytes it holds (regular files only).
    QTest::addColumn<QString>("kindAfter");
    QTest::addColumn<QByteArray>("bytesAfter");

    const Setup nothing = [](const QString &) { return QString(); };
    const Setup regular = [](const QString &target) {
        return writeFileBytes(target, earlier) ? QString() : QStringLiteral("cannot write the earlier file");
    };
    // The result column is an int, so the enum values are turned into ints here; streaming the
    // enum itself would not match the column type.
    const int written = ExportTextFile::Written;
    const int openFailed = ExportTextFile::OpenFailed;
    const int writeFailed = ExportTextFile::WriteFailed;

    QTest::newRow("missing file") << nothing << written << "file" << exportBytes;
    // The 18 earlier bytes must be gone entirely: the 29 bytes of the export are the whole
    // content, with nothing appended or left over.
    QTest::newRow("regular file") << regular << written << "file" << exportBytes;
    QTest::newRow("character device taking every write (1,3 null)") << node("character device", 1, 3) << written
                                                                     << "character device" << QByteArray();
    // This node opens normally and fails on writing, so the row expects WriteFailed with opened
    // true, unlike the refused kinds further down, which expect OpenFailed.
    QTest::newRow("character device failing every write (1,7 full)") << node("character device", 1, 7)
                                                                     << writeFailed << "character device" << QByteArray();
    // The export goes through the link to the device. The kind expected afterwards is that of the
    // node behind the link.
    QTest::newRow("link to a character device") << linkTo("character device", 1, 3) << written
                                                << "character device" << QByteArray();
    // Opening a FIFO for writing normally waits until a reader comes. With no reader here, an
    // export that tried it would hang, so the expected outcome is a refusal.
    QTest::newRow("FIFO without a reader") << node("FIFO") << openFailed << "FIFO" << QByteArray();
    QTest::newRow("link to a FIFO") << linkTo("FIFO") << openFailed << "FIFO" << QByteArray();
    QTest::newRow("socket") << node("socket") << openFailed << "socket" << QByteArray();
    // A device number no driver serves; it is never opened.
    QTest::newRow("block device") << node("block device", 7, 250) << openFailed << "block device" << QByteArray();
    // The lambda is wrapped in Setup because the column holds exactly that type, and a bare lambda
    // has a type of its own.
    QTest::newRow("folder") << Setup([](const QString &target) {
        return QDir().mkdir(target) ? QString() : QStringLiteral("cannot make the folder");
    }) << openFailed << "folder" << QByteArray();
}
// clang-format on

void tst_SaveTarget::targetKinds()
{
    QFETCH(Setup, setup);
    QFETCH(int, result);
    QFETCH(QString, kindAfter);
    QFETCH(QByteArray, bytesAfter);

    const QString target = path(QStringLiteral("target"));
    // A setup that fails skips the row instead of failing it: device nodes, for one, can normally
    // be made only with privileges.
    const QString why = setup(target);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // Kind, device number and folder listing are taken after the setup and before the export, so
    // the comparisons below show what the export alone changed.
    const QString kindBefore = nodeKind(target);
    const dev_t deviceBefore = deviceNumberOf(target);
    const QStringList before =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    QElapsedTimer clock;
    clock.start();
    bool opened = false;
    QString reason;
    QCOMPARE(int(writeExport(target, &opened, &reason)), result);
    // A refusal comes before anything is opened that could block.
    QVERIFY2(clock.elapsed() < 10000, "the export waited on its target");
    // Open must have succeeded for Written and for WriteFailed alike. For the 1,7 device that
    // means opened is true and the reason is not empty.
    QCOMPARE(opened, result != ExportTextFile::OpenFailed);
    QCOMPARE(reason.isEmpty(), result == ExportTextFile::Written);

    QCOMPARE(nodeKind(target), kindAfter);
    // Content is read for regular files only; reading a FIFO, for instance, could wait for a
    // writer.
    if (kindAfter == QLatin1String("file"))
        QCOMPARE(readFileBytes(target), bytesAfter);
    // The same kind is not enough: a node that was removed and made again with another number
    // would pass the check above but not this one.
    if (kindBefore != QLatin1String("missing") && kindBefore != QLatin1String("file"))
        QCOMPARE(deviceNumberOf(target), deviceBefore);
    // No temporary file stays behind, and nothing else appears.
    QStringList after =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // The target's own name is taken out of both lists because the missing file row creates it.
    // What remains, such as target.real for the link rows, must be unchanged.
    after.removeAll(QStringLiteral("target"));
    QStringList expected = before;
    expected.removeAll(QStringLiteral("target"));
    QCOMPARE(after, expected);
}

void tst_SaveTarget::fifoWithReaderGetsNothing()
{
    // A reader on the FIFO would not block a write-only open; the FIFO is refused all the same,
    // before a single byte goes into it.
    const QString fifo = path(QStringLiteral("fifo"));
    QCOMPARE(makeNode(fifo, QStringLiteral("FIFO")), QString());
    // O_NONBLOCK lets the read end open although there is no writer yet, and keeps the read below
    // from waiting. The descriptor stays open across the export, so bytes written by then would
    // still be in the FIFO.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // Starts as true so that the check below proves the export really reported a failed open.
    bool opened = true;
    QString reason;
    const ExportTextFile::Result result = writeExport(fifo, &opened, &reason);
    char byte = 0;
    // Read before any check, so that the descriptor is closed even if a check then fails and
    // returns. 0 means no writer has the FIFO open and -1 that nothing could be read; 1 would mean
    // that export bytes got in.
    const ssize_t got = ::read(reader, &byte, 1);
    ::close(reader);
    QCOMPARE(int(result), int(ExportTextFile::OpenFailed));
    QVERIFY(!opened);
    QVERIFY2(reason.contains(QLatin1String("FIFO")), qPrintable(reason));
    QVERIFY2(got <= 0, "the FIFO received export bytes");
}

// clang-format off
void tst_SaveTarget::inPlaceWhereNoTemporaryFile_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    // Largest file size in bytes while the export runs, 0 for no limit. The row with 8 lies below
    // both the 18 earlier bytes and the 29 bytes of the export.
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<int>("result");
    // Whether the target is still the same file (written in place) or a new one (replaced).
    QTest::addColumn<bool>("sameInode");
    QTest::addColumn<QByteArray>("bytesAfter");
    QTest::addColumn<QStringList>("lines");

    // With a writable folder the new content arrives as a new file under the old name, so the
    // inode is expected to change.
    QTest::newRow("writable folder: replaced whole") << true << true << true << qint64(0)
                                                     << int(ExportTextFile::Written) << false << exportBytes
                                                     << exportLines;
    // A new file cannot be created in a 0555 folder, so the existing one has to be written itself
    // and keeps its inode.
    QTest::newRow("read-only folder, writable file: written in place") << true << true << false << qint64(0)
                                                                       << int(ExportTextFile::Written) << true
                                                                       << exportBytes << exportLines;
    QTest::newRow("read-only folder, read-only file: refused") << true << false << false << qint64(0)
                                                               << int(ExportTextFile::OpenFailed) << true << earlier
                                                               << exportLines;
    // Nothing may appear in the folder. The bytes are what readFileBytes is expected to give for a
    // file that is not there, and sameInode is not compared in this row.
    QTest::newRow("read-only folder, no file: refused") << false << false << false << qint64(0)
                                                        << int(ExportTextFile::OpenFailed) << false
                                                        << QByteArray("<unreadable>") << exportLines;
    // In place, a write past the limit fails as it does through a temporary file.
    // In place, a write past the limit fails as it does through a temporary file, and the
    // file keeps what it held.
    QTest::newRow("read-only folder, write past the size limit") << true << true << false << qint64(8)
                                                                 << int(ExportTextFile::WriteFailed) << true
                                                                 << earlier << exportLines;
    // A device text may hold a carriage return: written as the export wrote it, byte for byte.
    QTest::newRow("read-only folder, a carriage return in a value: in place whole")
        << true << true << false << qint64(0) << int(ExportTextFile::Written) << true
        << QByteArray("Operator Meridian\rMobile\n") << QStringList{QStringLiteral("Operator Meridian\rMobile")};
}
// clang-format on

void tst_SaveTarget::inPlaceWhereNoTemporaryFile()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    QFETCH(qint64, sizeLimit);
    QFETCH(int, result);
    QFETCH(bool, sameInode);
    QFETCH(QByteArray, bytesAfter);
    QFETCH(QStringList, lines);

    // The folder and file belong to the ordinary user the export then runs as.
    const QString folder = path(QStringLiteral("exports"));
    const QString target = folder + QStringLiteral("/diagnostics.txt");
    QVERIFY(QDir().mkpath(folder));
    if (fileExists)
        QVERIFY(writeFileBytes(target, earlier));
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray targetName = QFile::encodeName(target);
    // As root, the temporary folder is opened to 0711 so that the ordinary user can pass through
    // it, and folder and file are handed over. Otherwise both already belong to the user running
    // the test.
    if (geteuid() == 0) {
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
        QCOMPARE(::chown(folderName.constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
        if (fileExists)
            QCOMPARE(::chown(targetName.constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
    }
    if (fileExists)
        QCOMPARE(::chmod(targetName.constData(), fileWritable ? 0644 : 0444), 0);
    // The folder's mode comes last: once it is 0555, a test not run as root could no longer put
    // the earlier file into it.
    QCOMPARE(::chmod(folderName.constData(), folderWritable ? 0755 : 0555), 0);
    const ino_t inodeBefore = inodeOf(target);

    ExportTextFile::Result written;
    bool opened = false;
    QString reason;
    {
        // Lives only in this block, so the checks below run after it is destroyed. The limit is
        // declared later and is therefore destroyed first.
        OrdinaryUser user;
        if (!user.isActive())
            QSKIP(qPrintable(user.error()));
        // Checked as that user: the folder really refuses a new file.
        QCOMPARE(::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) == 0, folderWritable);
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            // Set up only now, after the earlier file is written, so that the limit bears on the
            // export and not on the preparation.
            limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
            QVERIFY(limit->isActive());
        }
        written = writeExport(target, &opened, &reason, lines);
    }
    QCOMPARE(int(written), result);
    QCOMPARE(reason.isEmpty(), result == ExportTextFile::Written);
    QCOMPARE(readFileBytes(target), bytesAfter);
    if (fileExists)
        QCOMPARE(inodeOf(target) == inodeBefore, sameInode);
    // The folder must hold the target alone, or nothing if there was no file, so a leftover
    // temporary file fails the row in every case.
    QStringList expected;
    if (fileExists)
        expected << QStringLiteral("diagnostics.txt");
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), expected);
}

// clang-format off
void tst_SaveTarget::binaryThroughTheSameRule_data()
{
    QTest::addColumn<Setup>("setup");
    // False covers two ways to fail: the 1,7 device opens and fails later, while the FIFO and the
    // socket are refused at open.
    QTest::addColumn<bool>("committed");

    QTest::newRow("missing file") << Setup([](const QString &) { return QString(); }) << true;
    QTest::newRow("character device (1,3 null)") << node("character device", 1, 3) << true;
    QTest::newRow("character device (1,7 full)") << node("character device", 1, 7) << false;
    QTest::newRow("FIFO") << node("FIFO") << false;
    QTest::newRow("socket") << node("socket") << false;
}
// clang-format on

void tst_SaveTarget::binaryThroughTheSameRule()
{
    // What the host's screenshot does: bytes written as they come, checked at commit.
    QFETCH(Setup, setup);
    QFETCH(bool, committed);
    const QString target = path(QStringLiteral("shot.png"));
    const QString why = setup(target);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const QString kindBefore = nodeKind(target);
    const QByteArray bytes(70000, '\x89');

    SaveTarget save(target);
    // Opened without the Text flag, unlike writeThroughSaveTarget, since the content is binary.
    bool ok = save.open(QIODevice::WriteOnly);
    if (ok) {
        // The device exists only after a successful open; the other branch checks that a refused
        // open leaves it null.
        QVERIFY(save.device());
        save.device()->write(bytes);
        ok = save.commit();
    } else {
        QVERIFY(!save.device());
    }
    QCOMPARE(ok, committed);
    QCOMPARE(save.errorString().isEmpty(), committed);
    // A missing target must now hold all 70000 bytes. A node is only checked to be of the same
    // kind as before, whether or not the write went through.
    if (kindBefore == QLatin1String("missing"))
        QCOMPARE(readFileBytes(target), bytes);
    else
        QCOMPARE(nodeKind(target), kindBefore);
}

// clang-format off
void tst_SaveTarget::fullDiskKeepsTheFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<bool>("folderWritable");

    // The three ways of writing are turned into the column's type here, so that one test body can
    // run them all; each returns an empty string on success.
    const Writer saveTarget = &writeThroughSaveTarget;
    const Writer whole = &OutputFile::write;
    const Writer stream = &writeThroughStream;
    QTest::newRow("export, folder the user may not write to") << saveTarget << false;
    QTest::newRow("export, the user's folder") << saveTarget << true;
    QTest::newRow("record, screenshot, signal picture, signal view's Save; folder the user may not write to")
        << whole << false;
    QTest::newRow("record, screenshot, signal picture, signal view's Save; the user's folder") << whole << true;
    QTest::newRow("signal log, folder the user may not write to") << stream << false;
    QTest::newRow("signal log, the user's folder") << stream << true;
}
// clang-format on

// A full disk: the file the user had stays whole, and the reason is the system's.
void tst_SaveTarget::fullDiskKeepsTheFile()
{
    QFETCH(Writer, writer);
    QFETCH(bool, folderWritable);

    // Lets the ordinary user reach the disk, which lies below the temporary folder.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
    SmallDisk disk(m_dir->path());
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.error()));
    // The folder is root's; the file in it the user's own.
    const QString folder = disk.path() + QStringLiteral("/outputs");
    const QString target = folder + QStringLiteral("/kept.png");
    QVERIFY(QDir().mkpath(folder));
    // Since 7 is odd, the pattern i * 7 + 3 (3, 10, 17 and so on, wrapping at 256) repeats only
    // after 256 bytes. A file that was cut, zeroed or partly overwritten with 'n' does not compare
    // equal.
    QByteArray old(4053, '\0');
    for (int i = 0; i < old.size(); ++i)
        old[i] = char(i * 7 + 3);
    QVERIFY(writeFileBytes(target, old));
    const QByteArray folderName = QFile::encodeName(folder);
    QCOMPARE(::chown(QFile::encodeName(target).constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    // With mode 0755 only the owner may create files in the folder, so this change of owner alone
    // decides whether the user can write there.
    if (folderWritable)
        QCOMPARE(::chown(folderName.constData(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
    QCOMPARE(::chmod(folderName.constData(), 0755), 0);
    // Filled last, because the old file and its folder need room themselves.
    QVERIFY(disk.fill() >= 0);
    const FileFacts before = factsOf(target);

    QString reason;
    {
        OrdinaryUser user;
        if (!user.isActive())
            QSKIP(qPrintable(user.error()));
        QCOMPARE(::faccessat(AT_FDCWD, folderName.constData(), W_OK, AT_EACCESS) == 0, folderWritable);
        // 9000 bytes are more than the 4053 of the old file, so even writing over it would need
        // space the full disk does not have.
        reason = writer(target, QByteArray(9000, 'n'));
    }
    QVERIFY2(reason.contains(QLatin1String("No space left on device")), qPrintable(reason));
    QCOMPARE(readFileBytes(target), old);
    // Owner and mode are compared but the inode is not.
    const FileFacts after = factsOf(target);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.mode, before.mode);
    // A temporary file begun on the full disk must be gone as well.
    QCOMPARE(entries(folder), QStringList{QStringLiteral("kept.png")});
}

// clang-format off
void tst_SaveTarget::symbolicLinks_data()
{
    QTest::addColumn<Writer>("writer");
    // The link lies in a sticky world-writable folder (as /tmp) and is the other user's.
    QTest::addColumn<bool>("othersLinkInSharedFolder");

    const Writer saveTarget = &writeThroughSaveTarget;
    const Writer whole = &OutputFile::write;
    const Writer stream = &writeThroughStream;
    QTest::newRow("export, link to another user's file") << saveTarget << false;
    QTest::newRow("export, another user's link in a sticky folder") << saveTarget << true;
    QTest::newRow("record and pictures, link to another user's file") << whole << false;
    QTest::newRow("record and pictures, another user's link in a sticky folder") << whole << true;
    QTest::newRow("signal log, link to another user's file") << stream << false;
    QTest::newRow("signal log, another user's link in a sticky folder") << stream << true;
}
// clang-format on

// Root writing through a link: another user's file is written in place and stays theirs, with
// its mode; another user's link in a shared folder is not followed at all.
void tst_SaveTarget::symbolicLinks()
{
    QFETCH(Writer, writer);
    QFETCH(bool, othersLinkInSharedFolder);
    // Handing files and links to another user needs root, and the writer itself must run as root
    // here, so no OrdinaryUser is made.
    if (::geteuid() != 0)
        QSKIP("another user's files and links need root to be made");
    const uid_t other = OrdinaryUser::uid();
    const gid_t otherGroup = OrdinaryUser::gid();

    const QString files = path(QStringLiteral("files"));
    const QString shared = path(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(files));
    QVERIFY(QDir().mkpath(shared));
    // 01777 is world-writable with the sticky bit, the mode of /tmp.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString file = files + QStringLiteral("/theirs.txt");
    QVERIFY(writeFileBytes(file, earlier));
    // Either the file or the link belongs to the other user, not both: in the shared folder case
    // the file stays root's, and the foreign link alone has to cause the refusal.
    if (!othersLinkInSharedFolder)
        QCOMPARE(::chown(QFile::encodeName(file).constData(), other, otherGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = (othersLinkInSharedFolder ? shared : files) + QStringLiteral("/link.txt");
    QVERIFY(QFile::link(file, link));
    // lchown changes the link itself; chown would follow it and give away the file instead.
    if (othersLinkInSharedFolder)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), other, otherGroup), 0);
    const FileFacts before = factsOf(file);

    const QByteArray bytes("new output\n");
    const QString reason = writer(link, bytes);
    if (othersLinkInSharedFolder) {
        // The refusal must name the link as its cause, and the file behind it keeps its earlier
        // content.
        QVERIFY2(reason.contains(QLatin1String("symbolic link")), qPrintable(reason));
        QCOMPARE(readFileBytes(file), earlier);
    } else {
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        QCOMPARE(readFileBytes(file), bytes);
    }
    // Putting a new file in place under the link's name would turn the link into a regular file;
    // it must still be a link in both cases.
    QVERIFY(QFileInfo(link).isSymLink());
    const FileFacts after = factsOf(file);
    // The same inode shows that the file was not replaced, which is also how it keeps its owner
    // and its mode 0640.
    QCOMPARE(after.inode, before.inode);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.mode, before.mode);
    // theirs.txt alone if the link lies in the shared folder, theirs.txt and link.txt otherwise;
    // anything more would be a leftover.
    QCOMPARE(entries(files).size(), othersLinkInSharedFolder ? 1 : 2);
}

// Runs the slots without creating an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_SaveTarget)
#include "tst_savetarget.moc"
