// SPDX-License-Identifier: GPL-3.0-or-later
// Text files as Load to source reads them and Save translation writes them:
// regular files only, within a limit, and a failure that names its cause.
#include "text/text_file_io.h"

#include "tests/support/failure_of.h"
#include "tests/support/files.h"
#include "tests/support/full_disk.h"
#include "tests/support/joined_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace velunio;
using namespace std::chrono_literals;
using velunio::test::failureOf;
using velunio::test::fileBytes;
using velunio::test::FullDisk;
using velunio::test::joined;
using velunio::test::writeFile;

namespace {

// The refusals expected below spell this number out as "more than 1000 bytes", so the two must
// change together.
constexpr qint64 kLimit = 1000;
// Set in a child run of this program, which then only reads the file named,
// or writes to it.
constexpr char kChildPath[] = "VELUNIO_TEXT_FILE_IO_CHILD_READS";
// Its value is the path to write. `main` looks at it before the reading variable, so it wins if
// both are set.
constexpr char kChildWrites[] = "VELUNIO_TEXT_FILE_IO_CHILD_WRITES";

// The text is captured by value: callers pass temporaries, and the source may be called more than
// once, as when a save starts over in UTF-8.
[[nodiscard]] PieceSource inOnePiece(const QString& whole) {
    return [whole](const auto& take) { take(whole); };
}

} // namespace

// Some tests need another user or another locale, which a process cannot easily take on and drop
// again. They start this same program with an environment variable set, and `main` then does one
// read or write and prints the outcome for the parent to check.
class TestTextFileIo : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsARegularFileUpToTheLimit();
    void refuses_data();
    void refuses();
    void unreadableFileNamesTheCause();
    void savesTheWholeInOneCharset_data();
    void savesTheWholeInOneCharset();
    void replacesOnlyARegularFileItMayWrite_data();
    void replacesOnlyARegularFileItMayWrite();
    void causesAreInEnglishWhateverTheLocale_data();
    void causesAreInEnglishWhateverTheLocale();
    void failedSaveNamesTheCauseAndKeepsTheEarlierFile_data();
    void failedSaveNamesTheCauseAndKeepsTheEarlierFile();

  private:
    // Shared by the tests of the class, which therefore use different file names in it; it is
    // removed with the object.
    QTemporaryDir dir_;
};

void TestTextFileIo::readsARegularFileUpToTheLimit() {
    const QString path = dir_.filePath(QStringLiteral("at-the-limit.txt"));
    // 998 letters and a two-byte line end make exactly 1000 bytes, the largest file accepted. The
    // limit counts bytes of the file, not characters: the text read back has 999.
    QVERIFY(writeFile(path, QByteArray(kLimit - 2, 'a') + "\r\n"));
    const Result<LoadedTextFile> file = readTextFile(path, "UTF-8", kLimit);
    QVERIFY2(file.ok(), qPrintable(failureOf(file)));
    QCOMPARE(joined(file->pieces()), std::optional<QString>(QString(kLimit - 2, u'a') + u'\n'));
}

void TestTextFileIo::refuses_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cause");

    // `mkfifo` fails if the name is already taken, so a pipe left there is removed first.
    const QString pipe = dir_.filePath(QStringLiteral("pipe.txt"));
    ::unlink(QFile::encodeName(pipe).constData());
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = dir_.filePath(QStringLiteral("large.txt"));
    QVERIFY(writeFile(large, QByteArray(kLimit + 1, 'a')));

    QTest::newRow("a pipe with no writer") << pipe << "a pipe";
    QTest::newRow("a folder") << dir_.path() << "a folder";
    // This device gives zeros without end, so a reader that trusted the limit alone would name the
    // wrong cause.
    QTest::newRow("a device") << "/dev/zero"
                              << "a device";
    QTest::newRow("over the limit") << large << "more than 1000 bytes";
    // Files of /proc say they are empty, and run on.
    QTest::newRow("a file larger than it says") << "/proc/self/maps"
                                                << "more than 1000 bytes";
}

void TestTextFileIo::refuses() {
    QFETCH(QString, path);
    QFETCH(QString, cause);
    // A read that waited for the pipe's writer, or read the device on and on,
    // would not return: on a thread of its own, left behind if it does not,
    // it fails this row instead of holding the whole test.
    std::packaged_task<Result<LoadedTextFile>()> read(
        [path] { return readTextFile(path, "UTF-8", kLimit); });
    // The future must be taken before the task is moved into the thread, for `read` has no shared
    // state afterwards. The task holds its own copy of the path, as the thread may outlive this
    // function.
    std::future<Result<LoadedTextFile>> reading = read.get_future();
    std::thread(std::move(read)).detach();
    // Polling with a zero wait keeps the time limit in this loop. The future of a packaged task
    // does not block when destroyed, unlike one from `std::async`, so a failure here really does
    // return.
    QVERIFY2(QTest::qWaitFor(
                 [&reading] { return reading.wait_for(0s) == std::future_status::ready; }, 60'000),
             "the read waits");
    // Reached once the result is ready, so `get` does not wait.
    const Result<LoadedTextFile> file = reading.get();
    QVERIFY(!file.ok());
    QVERIFY2(file.message().contains(QDir::toNativeSeparators(path)), qPrintable(file.message()));
    QVERIFY2(file.message().contains(cause), qPrintable(file.message()));
}

// Root is not stopped by permissions: as root, the reading is done by a child
// of this program that runs as nobody.
void TestTextFileIo::unreadableFileNamesTheCause() {
    const QString path = dir_.filePath(QStringLiteral("closed.txt"));
    QVERIFY(writeFile(path, "texte"));
    // An empty set of permissions is mode 000, which denies even the owner unless that is root.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QString said;
    if (::geteuid() == 0) {
        // A temporary folder is open to its owner alone. In Qt's permission bits this value is
        // mode 0755, which lets the child pass through to the file; otherwise the refusal would
        // come from the folder and prove nothing about the file.
        QVERIFY(QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755)));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildPath), path);
        child.setProcessEnvironment(environment);
        // Both ids become 65534, the usual nobody, and root's supplementary groups are dropped so
        // that none of them can grant access.
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral("--"),
                     QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished());
        // The child exits with 0 even when the read is refused, as the refusal is its answer on
        // standard output. Another code means that it did not get as far as answering.
        QCOMPARE(child.exitCode(), 0);
        said = QString::fromUtf8(child.readAllStandardOutput());
    } else {
        const Result<LoadedTextFile> file = readTextFile(path, "UTF-8", kLimit);
        QVERIFY(!file.ok());
        said = file.message();
    }
    QVERIFY2(said.contains(u"Permission denied"), qPrintable(said));
    QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
}

void TestTextFileIo::savesTheWholeInOneCharset_data() {
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inUtf8");
    // Longer than the blocks that go to the file before the end is encoded.
    const QString fits = QStringLiteral("Élève à l'école, ça coûte cher.\n").repeated(3000);
    // The repeated line has 32 characters, so 3000 of them make 96,000, or 99,000 bytes in Latin-1
    // with CR LF. The Ω thus comes after more than 64 KiB has been encoded, and all of that must
    // be given up.
    const QString late = fits + QStringLiteral("Ω\n");
    QTest::newRow("every character fits: the charset's")
        << fits << QString(fits).replace(u'\n', QStringLiteral("\r\n")).toLatin1() << false;
    QTest::newRow("over 64 KiB, an unfittable character late: the whole in UTF-8")
        << late << "\xEF\xBB\xBF" + QString(late).replace(u'\n', QStringLiteral("\r\n")).toUtf8()
        << true;
}

void TestTextFileIo::savesTheWholeInOneCharset() {
    QFETCH(QString, translation);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inUtf8);
    const QString path = dir_.filePath(QStringLiteral("traduzzione.txt"));
    // The style asks for ISO-8859-1, CR LF and a mark on the fallback, so a mark is expected in
    // the UTF-8 file and not in the other.
    const Result<WrittenIn> written =
        writeTextFile(path, inOnePiece(translation), TextFileStyle{"ISO-8859-1", true, true});
    QVERIFY2(written.ok(), qPrintable(failureOf(written)));
    // What Save translation says when the text went in UTF-8.
    QCOMPARE(*written == WrittenIn::Utf8Instead, inUtf8);
    // Compared byte for byte: a file begun in Latin-1 and finished in UTF-8 would pass a check of
    // the outcome alone.
    QCOMPARE(fileBytes(path), bytes);
}

void TestTextFileIo::failedSaveNamesTheCauseAndKeepsTheEarlierFile_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a full disk") << "full"
                                 << "No space left on device";
    // The first write goes part of the way: it sets no error of its own.
    QTest::newRow("a disk that fills in the middle of a block") << "mid-block"
                                                                << "No space left on device";
    QTest::newRow("a read-only folder") << "read-only"
                                        << "Read-only file system";
    QTest::newRow("a missing folder") << "missing"
                                      << "No such file or directory";
}

void TestTextFileIo::failedSaveNamesTheCauseAndKeepsTheEarlierFile() {
    QFETCH(QString, where);
    QFETCH(QString, cause);
    const TextFileStyle style{"UTF-8", false, false};
    // One byte a letter in UTF-8, so 200,000 bytes: far more than the 16 KiB used for the row that
    // fails in the middle of a block.
    const PieceSource translation = inOnePiece(QString(200'000, u'a'));
    // This case needs no special disk, so it is done before the disk is made and still runs where
    // that step would skip.
    if (where == u"missing") {
        const QString path = dir_.filePath(QStringLiteral("no-such-folder/traduzzione.txt"));
        const Result<WrittenIn> written = writeTextFile(path, translation, style);
        QVERIFY(!written.ok());
        QVERIFY2(written.message().contains(cause), qPrintable(written.message()));
        return;
    }
    FullDisk disk;
    // Without the means to make such a disk the row is skipped with the reason, rather than
    // failed.
    if (!disk.make("Vechja traduzzione", where == u"read-only",
                   where == u"mid-block" ? 16 * 1024 : 0))
        QSKIP(qPrintable(disk.why()));
    const QString earlier = disk.path(QStringLiteral("earlier.txt"));
    const Result<WrittenIn> written = writeTextFile(earlier, translation, style);
    QVERIFY(!written.ok());
    QVERIFY2(written.message().contains(cause), qPrintable(written.message()));
    QVERIFY2(written.message().contains(QDir::toNativeSeparators(earlier)),
             qPrintable(written.message()));
    // The earlier text must be whole: a save that cut the file short before writing would have
    // lost it already by the time the disk was full.
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Vechja traduzzione"));
    // No partly written file may stay beside the earlier one under a visible name.
    QCOMPARE(QDir(QFileInfo(earlier).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("earlier.txt")});
}

// What a save finds at its path, laid out by the test: a link stays a link.
void TestTextFileIo::replacesOnlyARegularFileItMayWrite_data() {
    QTest::addColumn<QString>("target"); // what stands where the link points
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<QString>("refusal"); // empty: the save replaces the target
    QTest::newRow("a link to a file") << "file" << true << QString();
    QTest::newRow("a link to a pipe") << "pipe" << true << "a link to a pipe";
    QTest::newRow("a link to a device") << "device" << true << "a link to a device";
    QTest::newRow("a link to a folder") << "folder" << true << "a link to a folder";
    QTest::newRow("a link to a read-only file")
        << "read-only" << true << "a link to a read-only file";
    QTest::newRow("a link to nothing") << "nothing" << true << "a link to nothing";
    // Judged by the user's own access, not by its owner's bit alone.
    QTest::newRow("a file its group may write, not its owner")
        << "group-writable" << false << QString();
    QTest::newRow("a pipe") << "pipe" << false << "a pipe, not a regular file";
    QTest::newRow("a read-only file") << "read-only" << false << "is read-only";
}

void TestTextFileIo::replacesOnlyARegularFileItMayWrite() {
    QFETCH(QString, target);
    QFETCH(bool, throughLink);
    QFETCH(QString, refusal);
    // Each row has a folder of its own, because the names "target" and "link" are used again with
    // a different kind of file behind them.
    QTemporaryDir dir;
    const QString targetPath = dir.filePath(QStringLiteral("target"));
    const QByteArray name = QFile::encodeName(targetPath);
    if (target == u"file" || target == u"read-only" || target == u"group-writable")
        QVERIFY(writeFile(targetPath, "earlier"));
    // This row is not skipped for root, whom these bits would not stop: the refusal is expected
    // there too.
    if (target == u"read-only")
        QVERIFY(::chmod(name.constData(), 0444) == 0);
    // Mode 0060 lets the group read and write and gives the owner nothing, so a check of the
    // owner's bit would wrongly refuse.
    if (target == u"group-writable") {
        // Its owner may write it only as root, who may write anything.
        if (::geteuid() != 0)
            QSKIP("only root may write a file its owner's bits forbid");
        QVERIFY(::chmod(name.constData(), 0060) == 0);
    }
    if (target == u"pipe")
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    if (target == u"folder")
        QVERIFY(QDir().mkdir(targetPath));
    // Character device 1, 3 is the null device on Linux: a save that went through would seem to
    // succeed and keep nothing.
    if (target == u"device" && ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("a device node is made only as root");
    const QString path = throughLink ? dir.filePath(QStringLiteral("link")) : targetPath;
    // The link is symbolic and needs no target, so in the "nothing" row, for which no step above
    // makes a file, it dangles.
    if (throughLink)
        QVERIFY(QFile::link(targetPath, path));
    struct stat before {};
    // The target is looked at by its own name, not through the link. `before` holds values only if
    // this succeeds.
    const bool existed = ::stat(name.constData(), &before) == 0;

    const Result<WrittenIn> written = writeTextFile(path, inOnePiece(QStringLiteral("nova")),
                                                    TextFileStyle{"UTF-8", false, false});
    // Checked for saves and refusals alike. Renaming a new file onto `path` itself would put a
    // regular file where the link was and leave the target with its old text.
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    if (refusal.isEmpty()) {
        QVERIFY2(written.ok(), qPrintable(failureOf(written)));
        QCOMPARE(fileBytes(targetPath), QByteArray("nova"));
        return;
    }
    QVERIFY(!written.ok());
    QVERIFY2(written.message().contains(refusal), qPrintable(written.message()));
    struct stat after {};
    // A refused save through a dangling link must not create the missing target either.
    QCOMPARE(::stat(name.constData(), &after) == 0, existed);
    if (existed) {
        // The same inode shows that no new file was moved into place, and the same mode that the
        // permissions were not loosened to get in.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
    }
    // The inode stays the same when a file is overwritten in place, so the bytes are compared too.
    // The other kinds have no contents to compare, and opening a pipe to read it would wait for a
    // writer.
    if (target == u"read-only")
        QCOMPARE(fileBytes(targetPath), QByteArray("earlier"));
}

// The causes of failures come from the system in English, the language of
// the program's own messages, under a French locale too.
void TestTextFileIo::causesAreInEnglishWhateverTheLocale_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::newRow("a file that is not there") << QByteArray(kChildPath);
    QTest::newRow("a save into a folder that is not there") << QByteArray(kChildWrites);
}

void TestTextFileIo::causesAreInEnglishWhateverTheLocale() {
    QFETCH(QByteArray, variable);
    QTemporaryDir locales;
    QProcess localedef;
    // The French locale is built in a temporary folder, so the test needs neither root nor a
    // locale installed beforehand.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("fr_FR.UTF-8"))});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        QSKIP("no French locale can be made here (localedef and the locales package)");
    QProcessEnvironment french = QProcessEnvironment::systemEnvironment();
    // glibc looks for compiled locales in the folder this names. LC_ALL below then overrides every
    // other locale category, whatever the parent's environment sets.
    french.insert(QStringLiteral("LOCPATH"), locales.path());
    french.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    french.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    // Only a system that speaks French there shows the fault.
    QProcess shell;
    shell.setProcessEnvironment(french);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat /no/such/file")});
    QVERIFY(shell.waitForFinished(60000));
    // Translated messages are installed apart from the locale itself. Where they are absent the
    // system answers in English anyway, and the check below would pass without proving anything.
    if (!QString::fromLocal8Bit(shell.readAllStandardError()).contains(u"Aucun"))
        QSKIP("the system's messages are not in French under this locale");

    // Neither the file nor its folders exist, so one path gives the same cause for the read and
    // for the save.
    french.insert(QString::fromLatin1(variable), dir_.filePath(QStringLiteral("no/such/file")));
    QProcess child;
    child.setProcessEnvironment(french);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(said.contains(u"No such file or directory"), qPrintable(said));
}

int main(int argc, char** argv) {
    // Created before the branches below because on Unix it sets the process's locale from the
    // environment, which the child under a French locale depends on.
    QCoreApplication application(argc, argv);
    // This must come before the tests are run, or a child would run them all and start children of
    // its own.
    if (const QString path = qEnvironmentVariable(kChildWrites); !path.isEmpty()) {
        const Result<WrittenIn> written = writeTextFile(path, inOnePiece(QStringLiteral("x")),
                                                        TextFileStyle{"UTF-8", false, false});
        std::printf("%s\n", written.ok() ? "written" : qPrintable(written.message()));
        // The exit code tells whether the answer got out, not whether the save succeeded; the
        // parent reads that from the text.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (const QString path = qEnvironmentVariable(kChildPath); !path.isEmpty()) {
        const Result<LoadedTextFile> file = readTextFile(path, "UTF-8", kLimit);
        std::printf("%s\n", file.ok() ? "read" : qPrintable(file.message()));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    TestTextFileIo test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_text_file_io.moc"
