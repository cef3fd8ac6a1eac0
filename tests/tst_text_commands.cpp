// SPDX-License-Identifier: GPL-3.0-or-later
// The text area commands on the real window: real file dialogs answered as a
// user answers them, the X server's clipboard, and the areas' type sizes.
#include "app/window/localisation.h"
#include "app/window/text_area.h"
#include "tests/support/files.h"
#include "tests/support/hostile_texts.h"
#include "tests/support/private_x_server.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/test_window.h"
#include "tests/support/x11_clipboard_owner.h"
#include "tests/support/x11_window.h"
#include "text/text_file.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using velunio::areaText;
using velunio::test::addHostileTextRows;
using velunio::test::fileBytes;
using velunio::test::requestClose;
using velunio::test::rightColumnWidgets;
using velunio::test::StderrCapture;
using velunio::test::TestWindow;
using velunio::test::writeFile;
using velunio::test::X11ClipboardOwner;

namespace {

// Works the window's buttons as a user does. A click on Load or Save returns only once the dialog
// is over, so a test first sets up a ModalAnswer, whose timer answers from within the dialog's
// event loop, then clicks, then looks at the areas, the files or standard error. init() builds a
// new window and temporary folder for each row and cleanup() removes them. Environment variables
// and process limits outlive a row, so whatever changes them also puts them back. The tests on
// type sizes let the pending layouts finish before they measure.
const QString kOldText = QStringLiteral("Texte d'avant\nsur deux lignes");

// Answers the next modal dialog of type Dialog from inside the event loop
// that the dialog's exec() runs, as a user would once it is on screen.
class ModalAnswer {
  public:
    // The caller owns the answer and must keep it until the click that opens the dialog has
    // returned: destroying it destroys the timer and nobody answers. Set it up before the click,
    // because no test code runs between the dialog's opening and its end.
    template <typename Dialog>
    static std::unique_ptr<ModalAnswer> to(std::function<void(Dialog*)> answer) {
        auto self = std::make_unique<ModalAnswer>();
        ModalAnswer* raw = self.get();
        // The lambda holds a plain pointer because the unique_ptr goes to the caller. The timer is
        // both sender and context and is a member of the object pointed to, so the connection ends
        // with it.
        QObject::connect(&raw->timer_, &QTimer::timeout, &raw->timer_, [raw, answer] {
            // Another kind of modal widget on top gives null here, and the timer goes on trying.
            // So one answer can wait for a QMessageBox while another has dealt with the
            // QFileDialog beneath it.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the answer runs, since pressing Save may open a question with an
            // event loop of its own, in which this timer would otherwise go on firing.
            raw->timer_.stop();
            // Records that the dialog came, not that the answer achieved anything.
            raw->answered_ = true;
            answer(dialog);
        });
        // The timer repeats every 20 ms but can fire only while an event loop runs, which is
        // normally the one in the dialog's exec(). If no dialog comes, answered() stays false.
        raw->timer_.start(20);
        return self;
    }

    [[nodiscard]] bool answered() const { return answered_; }

  private:
    QTimer timer_;
    bool answered_ = false;
};

// The parts are found by the object names in Qt's own file dialog; a native dialog would not have
// them, and the result would be null. A dialog holds either Open or Save, and button() gives null
// for the one it lacks.
[[nodiscard]] QPushButton* acceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    QPushButton* open = box->button(QDialogButtonBox::Open);
    return open ? open : box->button(QDialogButtonBox::Save);
}

// Types `path` into the dialog's name field and presses Open or Save.
void typeAndAccept(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* button = acceptButton(dialog);
    if (!name || !button) {
        dialog->reject(); // the test then fails on what was not done
        return;
    }
    // Clicking the button puts the name through the dialog's own checks, as for a user. When the
    // file exists, click() returns only after the question about replacing it has been answered.
    name->setText(path);
    button->click();
}

// Falls back on reject() when there is no Cancel button, so that exec() ends either way and the
// test does not hang.
void cancel(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (QPushButton* button = box ? box->button(QDialogButtonBox::Cancel) : nullptr)
        button->click();
    else
        dialog->reject();
}

// A paragraph long enough to wrap several times in a 90-character box.
[[nodiscard]] QString longParagraph() {
    // 40 sentences of 56 characters make 2240, with no line feed among them. The text is therefore
    // a single block, which visualLines() and charactersOnFirstLine() rely on.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Ùn ci hè nunda di più bellu chè a lingua di a so mamma. ");
    return text;
}

// Where a widget stands in the window and how large it is.
[[nodiscard]] QRect placeInWindow(const QWidget* widget, const QWidget* window) {
    // The position is taken relative to the window and not to the parent, so a widget carried
    // along by a moving column counts as moved too.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Counts the wrapped lines of the first block only, so it measures an area that holds one
// paragraph. The count dates from the last layout: call settle() after a change and before asking.
[[nodiscard]] int visualLines(const QPlainTextEdit* area) {
    const QTextBlock block = area->document()->firstBlock();
    return block.layout() ? block.layout()->lineCount() : 0;
}

[[nodiscard]] int charactersOnFirstLine(const QPlainTextEdit* area) {
    // The line count is checked first because lineAt(0) gives a usable line only when the block
    // has been laid out.
    const QTextBlock block = area->document()->firstBlock();
    return block.layout() && block.layout()->lineCount() > 0
               ? block.layout()->lineAt(0).textLength()
               : 0;
}

// Lets Qt do what the last change asked for: layouts, text layouts, painting.
void settle() {
    // Posted events, layout requests among them, are delivered first; processEvents() then takes
    // those of the window system and the timers that are due.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Where the widgets stand once every pending layout has been done: a change
// can take more than one round of posted layout requests to show. None when
// they never come to rest.
[[nodiscard]] std::optional<QList<QRect>> settledPlaces(const QList<QWidget*>& widgets,
                                                        const QWidget* window) {
    auto places = [&] {
        QList<QRect> rects;
        for (const QWidget* widget : widgets)
            rects << placeInWindow(widget, window);
        return rects;
    };
    QList<QRect> last = places();
    // Two rounds in a row with the same places count as rest: places A, then B, then B again
    // return B after the second round. Ten rounds bound the wait, and the empty result keeps
    // endless movement apart from a real place.
    for (int round = 0; round < 10; ++round) {
        settle();
        const QList<QRect> now = places();
        if (now == last)
            return now;
        last = now;
    }
    return std::nullopt;
}

} // namespace

// QtTest calls the private slots alone: initTestCase() once, and init() and cleanup() around every
// data row. The members above the slots are helpers for them.
class TestTextCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> window;
    // Deletes the folder and whatever a test wrote there when it is reset.
    std::unique_ptr<QTemporaryDir> dir;
    // Read when the test object is built, before any test changes them, so that cleanup() can put
    // them back.
    const QByteArray home = qgetenv("HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");

    [[nodiscard]] QString pathIn(const QString& name) const { return dir->filePath(name); }

    // Presses Load to source and picks `path` in the dialog; false when no
    // dialog came.
    [[nodiscard]] bool loadFile(const QString& path) {
        const auto answer =
            ModalAnswer::to<QFileDialog>([path](QFileDialog* d) { typeAndAccept(d, path); });
        window->w.button86->click();
        // True means that a dialog came and was answered, not that the file was loaded;
        // loadFailures() depends on this difference.
        return answer->answered();
    }

    // As loadFile(), for the Save button. The path must be new, or a second ModalAnswer must be
    // waiting for the question about replacing the file; otherwise the click would not return.
    [[nodiscard]] bool saveAs(const QString& path) {
        const auto answer =
            ModalAnswer::to<QFileDialog>([path](QFileDialog* d) { typeAndAccept(d, path); });
        window->w.button87->click();
        return answer->answered();
    }

    // The folder that the dialog of `button` comes up in; it is then
    // cancelled.
    [[nodiscard]] static QString folderOf(QPushButton* button) {
        // No folder has this name, so a dialog that never came fails the caller's comparison with
        // a telling value.
        QString folder = QStringLiteral("<no dialog>");
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            cancel(d);
        });
        button->click();
        return folder;
    }

    // Loads `path` into the shown window with a close asked for as the
    // text starts to show: the window closes, however long the text.
    void loadAskingToClose(const QString& path) {
        auto& w = window->w;
        // Closing the only window would otherwise ask the application to quit, while the tests
        // still need its event loops.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        w.window->show();
        // A close can be asked for only once the X server knows the window and shows it.
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        bool closeAsked = false;
        const QMetaObject::Connection showing =
            connect(w.input->document(), &QTextDocument::contentsChanged, this,
                    [&] { closeAsked = closeAsked || requestClose(w.window->winId()); });
        QVERIFY(loadFile(path));
        // The lambda refers to a local variable, so it must be cut off before this function
        // returns.
        disconnect(showing);
        QVERIFY(closeAsked);
        // The request travels through the X server and is handled by the event loop, so the window
        // may close some time after loadFile() returns.
        QTRY_VERIFY_WITH_TIMEOUT(!w.window->isVisible(), 20000);
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // A plus clicks one button and any other character the other, one click for each.
    void press(const QString& presses) {
        for (QChar c : presses)
            (c == u'+' ? window->w.button80 : window->w.button81)->click();
    }

  private Q_SLOTS:
    void initTestCase() {
        // Qt's own dialogs, whatever desktop the tests run on, so that the
        // test can answer them.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Later tests compare saved files with UTF-8 bytes. In another locale the run stops here,
        // since QtTest runs no test once initTestCase() has failed.
        QCOMPARE(velunio::platformTextFileStyle().charset, QByteArray("UTF-8"));
    }

    void init() {
        window = std::make_unique<TestWindow>();
        QVERIFY(window->built);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    // Runs after a failed row as well. A failed check returns from the test at once, so the
    // environment is restored here and not at the end of the test that changed it.
    void cleanup() {
        window.reset();
        dir.reset();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", configHome);
    }

    void loadDialogAsTheUserSeesIt() {
        QStringList filters;
        // The starting values are the opposite of what is expected below, so an answer that never
        // ran cannot pass for a right one. The values are copied out because the dialog may be
        // gone once the click returns.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QWidget* parent = nullptr;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            mode = d->acceptMode();
            fileMode = d->fileMode();
            parent = d->parentWidget();
            cancel(d);
        });
        window->w.button86->click();
        QVERIFY(answer->answered());
        QCOMPARE(filters, QStringList{QStringLiteral("Text files (*.txt)")});
        QCOMPARE(mode, QFileDialog::AcceptOpen);
        QCOMPARE(fileMode, QFileDialog::ExistingFile);
        QCOMPARE(parent, window->w.window);
    }

    // The second dialog must come up with the file last loaded already selected, not just in its
    // folder.
    void loadDialogOpensWhereLastLeft() {
        const QString path = pathIn(QStringLiteral("chosen.txt"));
        QVERIFY(writeFile(path, "un\n"));
        QVERIFY(loadFile(path));
        QStringList selected;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            selected = d->selectedFiles();
            cancel(d);
        });
        window->w.button86->click();
        QVERIFY(answer->answered());
        QCOMPARE(selected, QStringList{path});
    }

    void dialogsFirstOpenInDocuments_data() {
        QTest::addColumn<bool>("documents");
        QTest::newRow("Documents folder") << true;
        QTest::newRow("no Documents folder") << false;
    }

    void dialogsFirstOpenInDocuments() {
        QFETCH(bool, documents);
        // A home of the test's own, with no folder settings of its own.
        qputenv("HOME", dir->path().toLocal8Bit());
        // QStandardPaths reads the user's folder settings from here. This folder does not exist,
        // so the place of Documents comes from HOME alone.
        qputenv("XDG_CONFIG_HOME", dir->filePath(QStringLiteral(".config")).toLocal8Bit());
        if (documents)
            QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Documents")));
        const QString expected =
            documents ? dir->filePath(QStringLiteral("Documents")) : dir->path();
        // A dialog given no folder could open in the current one; were that the expected folder,
        // the test would pass by chance.
        QVERIFY(expected != QDir::currentPath());
        // The window was built in init(), before HOME changed, so these hold only if the folder is
        // looked up later than that.
        QCOMPARE(folderOf(window->w.button86), expected);
        QCOMPARE(folderOf(window->w.button87), expected);
        // A cancelled dialog chose nothing.
        QCOMPARE(folderOf(window->w.button86), expected);
    }

    // Load and Save share one remembered folder: loading moves both dialogs, and saving elsewhere
    // then moves both again. folderOf() cancels its dialogs, so asking does not disturb the
    // answer.
    void dialogsOpenWhereTheLastChoiceWas() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const QString loaded = pathIn(QStringLiteral("un.txt"));
        QVERIFY(writeFile(loaded, "un\n"));
        QVERIFY(loadFile(loaded));
        QCOMPARE(folderOf(window->w.button87), dir->path());
        QCOMPARE(folderOf(window->w.button86), dir->path());

        window->w.dest->setPlainText(QStringLiteral("Bonghjornu"));
        QVERIFY(saveAs(other.filePath(QStringLiteral("dui.txt"))));
        QCOMPARE(folderOf(window->w.button86), other.path());
        QCOMPARE(folderOf(window->w.button87), other.path());
    }

    void loads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("line feeds") << QByteArray("un\ndeux\n") << QStringLiteral("un\ndeux\n");
        QTest::newRow("CR LF") << QByteArray("un\r\ndeux\r\n") << QStringLiteral("un\ndeux\n");
        QTest::newRow("lone CR") << QByteArray("un\rdeux\r") << QStringLiteral("un\ndeux\n");
        // The byte C9 followed by a plain l is not valid UTF-8, so another encoding has to be
        // found. The literal is broken after \xE9 and \xE7 because a hexadecimal escape takes in
        // every hex digit that follows, and the c and the a would join it.
        QTest::newRow("windows-1252 French")
            << QByteArray("\xC9l\xE8ve \xE0 l\x92\xE9"
                          "cole, \xE7"
                          "a co\xFBte cher \x97 une \x9Cuvre \xAB tr\xE8s \xBB r\xE9ussie.\r\n")
            << QStringLiteral("Élève à l’école, ça coûte cher — une œuvre « très » réussie.\n");
        // The mark tells the encoding and is not shown as a character of the text.
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Été\u00A0!\n").toUtf8()
            << QStringLiteral("Été\u00A0!\n");
        QTest::newRow("empty file") << QByteArray() << QString();
    }

    void loads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = pathIn(QStringLiteral("source.txt"));
        QVERIFY(writeFile(path, bytes));
        // With a text already there, the empty file row shows that loading replaces it and does
        // not leave it alone.
        window->w.input->setPlainText(kOldText);
        QVERIFY(loadFile(path));
        QCOMPARE(areaText(window->w.input), text);
        // One block for each line feed and one more: "un\ndeux\n" gives 3. A CR LF taken as two
        // line ends would give 5.
        QCOMPARE(window->w.input->document()->blockCount(), int(text.count(u'\n')) + 1);
    }

    void loadsLongFileAsAnyText() {
        // Several megabytes go into the area piece by piece; the area must
        // end as if the whole had been set at once.
        QByteArray bytes;
        QString text;
        // Numbering the lines makes each one different, so a piece lost, repeated or out of order
        // shows in the comparison. The loop stops at 3 MiB, and the letters of several bytes may
        // fall where two pieces meet.
        for (int line = 0; bytes.size() < 3 * 1024 * 1024; ++line) {
            const QString words = QStringLiteral("%1 Élève à l’école, ça coûte cher.").arg(line);
            bytes += words.toUtf8() + "\r\n";
            text += words + u'\n';
        }
        const QString path = pathIn(QStringLiteral("long.txt"));
        QVERIFY(writeFile(path, bytes));
        QPlainTextEdit* const area = window->w.input;
        area->setPlainText(kOldText);
        // Moved away from the start, so that the position of 0 checked below has to come from the
        // load.
        area->moveCursor(QTextCursor::End);
        // A limit of the file's own size, whatever this installation's.
        qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", QByteArray::number(bytes.size()));
        QVERIFY(loadFile(path));
        qunsetenv("VELUNIO_MAX_TEXT_FILE_BYTES");
        QCOMPARE(areaText(area), text);
        QCOMPARE(area->document()->blockCount(), int(text.count(u'\n')) + 1);
        QVERIFY(!area->document()->isModified());
        QCOMPARE(area->textCursor().position(), 0);
        QCOMPARE(area->verticalScrollBar()->value(), 0);
    }

    void hostileTextLoads_data() {
        QTest::addColumn<QString>("text");
        addHostileTextRows();
    }

    // Texts that Qt's line layout is slowest over: the window hears a close
    // made as the text starts to show, and the text reads back whole.
    void hostileTextLoads() {
        QFETCH(QString, text);
        auto& w = window->w;
        const QString path = pathIn(QStringLiteral("long.txt"));
        QVERIFY(writeFile(path, text.toUtf8()));
        loadAskingToClose(path);
        // A failed QVERIFY inside loadAskingToClose() returns from that helper only, so the test
        // has to ask whether to go on.
        if (QTest::currentTestFailed())
            return;

        // The helper left the window closed; it is shown again for a load that runs to its end.
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QVERIFY(loadFile(path));
        // QVERIFY on == and not QCOMPARE, which would print parts of these very long texts on
        // failure.
        QVERIFY(areaText(w.input) == text);
        QVERIFY(w.input->document()->blockCount() > 1);
        w.input->selectAll();
        QTest::keyClick(w.input, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text() == text);
        // The same text as a translation: copied and saved whole.
        w.input->selectAll();
        // Cutting empties the source and leaves the text on the clipboard, from where the paste
        // below takes it into the translation area.
        QTest::keyClick(w.input, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(areaText(w.input), QString());
        w.dest->setFocus();
        QTest::keyClick(w.dest, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(areaText(w.dest) == text);
        w.button5->click();
        // The copy button adds one line feed to what the area holds; the file saved below has none
        // added.
        QVERIFY(QGuiApplication::clipboard()->text() == text + u'\n');
        const QString saved = pathIn(QStringLiteral("saved.txt"));
        QVERIFY(saveAs(saved));
        QVERIFY(fileBytes(saved) == text.toUtf8());
    }

    // A text long enough to go in by turns: a close asked for as it starts
    // to show closes the window, and what it leaves in the area is a start
    // of the text, whatever the turn the close came in.
    void closeWhileALongFileShows() {
        const QString line = QStringLiteral("Le village s’étend au pied de la montagne.\n");
        // 390167 lines of 43 characters, just under 16 Mi characters.
        const QString text = line.repeated((16 << 20) / line.size());
        const QString path = pathIn(QStringLiteral("long.txt"));
        QVERIFY(writeFile(path, text.toUtf8()));
        // The limit counts bytes and size() counts characters. A line of 43 characters takes 46
        // bytes in UTF-8, so twice the number of characters leaves ample room.
        qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", QByteArray::number(text.size() * 2));
        loadAskingToClose(path);
        qunsetenv("VELUNIO_MAX_TEXT_FILE_BYTES");
        // An area still empty passes too: what must not happen is a gap or characters out of
        // place.
        QVERIFY(text.startsWith(areaText(window->w.input)));
    }

    void loadFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        // A link to the test's own memory, whose first page is never mapped.
        QTest::newRow("unreadable") << "link" << QByteArray("/proc/self/mem");
        // The length is given because the array holds a zero byte, where a plain C string would
        // end. At 9 bytes it is under the limit of 16, so its size is not what makes it fail.
        QTest::newRow("no encoding fits")
            << "file" << QByteArray("\x81\x8D\x8F\x90\x9D\xFF\xFE\x00\x01", 9);
        // A plain open for reading would wait until a writer came, so the load has to refuse the
        // pipe without blocking.
        QTest::newRow("a pipe with no writer") << "pipe" << QByteArray();
        // Reading this device never comes to an end, so a load that read to the end first would
        // not return.
        QTest::newRow("a device") << "link" << QByteArray("/dev/zero");
        QTest::newRow("over the limit") << "file" << QByteArray(17, 'a');
    }

    void loadFailures() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        const QString path = pathIn(QStringLiteral("broken.txt"));
        if (kind == u"link")
            QVERIFY(QFile::link(QString::fromLatin1(bytes), path));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(writeFile(path, bytes));
        qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", "16");
        window->w.input->setPlainText(kOldText);
        StderrCapture stderrCapture;
        // Only says that the dialog was answered; the failure shows in the unchanged area and in
        // the message.
        QVERIFY(loadFile(path));
        const QString said = stderrCapture.take();
        qunsetenv("VELUNIO_MAX_TEXT_FILE_BYTES");
        QCOMPARE(areaText(window->w.input), kOldText);
        // The message must name the path the user chose, even where that is a link to something
        // else.
        QVERIFY2(said.contains(path), qPrintable(said));
    }

    void loadCancelled() {
        window->w.input->setPlainText(kOldText);
        const auto answer = ModalAnswer::to<QFileDialog>(cancel);
        window->w.button86->click();
        QVERIFY(answer->answered());
        QCOMPARE(areaText(window->w.input), kOldText);
    }

    void saveDialogAsTheUserSeesIt() {
        QStringList filters;
        QString suffix;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        bool confirms = false;
        QWidget* parent = nullptr;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            suffix = d->defaultSuffix();
            mode = d->acceptMode();
            // The option is a negative one: unset means that the dialog asks before replacing a
            // file.
            confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
            parent = d->parentWidget();
            cancel(d);
        });
        window->w.button87->click();
        QVERIFY(answer->answered());
        QCOMPARE(filters, (QStringList{QStringLiteral("Text Files (*.txt)"),
                                       QStringLiteral("All Files (*.*)")}));
        QCOMPARE(suffix, QStringLiteral("txt"));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QVERIFY(confirms);
        QCOMPARE(parent, window->w.window);
    }

    void fileTypesStayUnderQtsTranslation_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("Load") << false << QStringList{QStringLiteral("Text files (*.txt)")};
        QTest::newRow("Save") << true
                              << QStringList{QStringLiteral("Text Files (*.txt)"),
                                             QStringLiteral("All Files (*.*)")};
    }

    void fileTypesStayUnderQtsTranslation() {
        QFETCH(bool, save);
        QFETCH(QStringList, types);
        velunio::InitializeInterface(window->app, 0);
        QStringList shown;
        QString cancelText;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            // Reads the types from the list the user sees, since nameFilters() would not show
            // whether the displayed text had been translated.
            if (auto* list = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < list->count(); ++i)
                    shown << list->itemText(i);
            }
            auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (QPushButton* button = box ? box->button(QDialogButtonBox::Cancel) : nullptr)
                cancelText = button->text();
            cancel(d);
        });
        (save ? window->w.button87 : window->w.button86)->click();
        QVERIFY(answer->answered());
        QCOMPARE(shown, types);
        // "Annuler" proves that Qt's French texts are in force, without which the unchanged file
        // types would prove nothing. The & marks the shortcut letter and is dropped for the
        // comparison.
        QCOMPARE(cancelText.remove(u'&'), QStringLiteral("Annuler"));
    }

    void savesTheShownTextExactly_data() {
        QTest::addColumn<QString>("translation");
        QTest::newRow("one line") << QStringLiteral("Bonghjornu à tutti");
        QTest::newRow("ends with a line feed") << QStringLiteral("Prima linea\nSeconda linea\n");
        QTest::newRow("blank lines") << QStringLiteral("\n\nà\n\n");
        // QTextDocument::toPlainText() turns U+00A0 into an ordinary space, so a save that relied
        // on it would fail here.
        QTest::newRow("no-break spaces")
            << QStringLiteral("Chì ghjè què\u00A0? Ghjè «\u00A0bellu\u00A0»");
        QTest::newRow("empty") << QString();
        // 2244 characters 200 times over, 448800 in all, half of the line ends making empty
        // paragraphs.
        QTest::newRow("long, many paragraphs")
            << (longParagraph() + QStringLiteral("\u00A0!\n\n")).repeated(200);
    }

    void savesTheShownTextExactly() {
        QFETCH(QString, translation);
        // What a translation reply puts in the area.
        window->w.dest->setPlainText(translation);
        const QString path = pathIn(QStringLiteral("traduzzione.txt"));
        QVERIFY(saveAs(path));
        // The bytes must be those of the text alone: no byte-order mark in front and no line feed
        // added at the end.
        QCOMPARE(fileBytes(path), translation.toUtf8());
    }

    // The tests run in a UTF-8 locale, whose charset lacks only lone
    // surrogates, which are no characters: one still comes into an area.
    void saveSaysWhenWrittenInUtf8_data() {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("said");
        QTest::newRow("every character fits: nothing said")
            << QStringLiteral("Bonghjornu à tutti") << QStringLiteral("Bonghjornu à tutti").toUtf8()
            << false;
        // A surrogate without its partner has no UTF-8 form; the three expected bytes are U+FFFD,
        // the replacement character.
        QTest::newRow("a lone surrogate: UTF-8 with a replacement character, said")
            << QStringLiteral("Bonghjornu ") + QChar(0xD800)
            << QByteArray("Bonghjornu \xEF\xBF\xBD") << true;
    }

    void saveSaysWhenWrittenInUtf8() {
        QFETCH(QString, translation);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, said);
        window->w.dest->setPlainText(translation);
        const QString path = pathIn(QStringLiteral("traduzzione.txt"));
        StderrCapture stderrCapture;
        QVERIFY(saveAs(path));
        const QString written = stderrCapture.take();
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(written.contains(u"was written in UTF-8"), said);
        // In the silent row the path must be missing as well, so a notice worded differently but
        // naming the file would be caught.
        QCOMPARE(written.contains(path), said);
    }

    void savedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "traduzzione"
                                      << "traduzzione.txt";
        QTest::newRow("txt") << "traduzzione.txt"
                             << "traduzzione.txt";
        QTest::newRow("another extension") << "traduzzione.co"
                                           << "traduzzione.co";
    }

    void savedName() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        window->w.dest->setPlainText(QStringLiteral("Bonghjornu"));
        QVERIFY(saveAs(pathIn(typed)));
        // The whole folder is compared, so a second file under the typed name would fail the test
        // too.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{saved});
        QCOMPARE(fileBytes(pathIn(saved)), QByteArray("Bonghjornu"));
    }

    void replacesOnlyAfterConfirmation_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("confirmed") << true << QByteArray("Nova");
        QTest::newRow("declined") << false << QByteArray("Vechja");
    }

    void replacesOnlyAfterConfirmation() {
        QFETCH(bool, confirm);
        QFETCH(QByteArray, after);
        const QString path = pathIn(QStringLiteral("traduzzione.txt"));
        QVERIFY(writeFile(path, "Vechja"));
        window->w.dest->setPlainText(QStringLiteral("Nova"));

        bool asked = false;
        bool stillOpenAfterNo = false;
        // Declared outside the lambda that fills it and before the click, so that the second
        // answer lives as long as the dialogs do.
        std::unique_ptr<ModalAnswer> confirmation;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            // Set up before Save is pressed: the question opens inside typeAndAccept(), which
            // returns only after it has been answered.
            confirmation = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
                asked = true;
                box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            typeAndAccept(d, path);
            // After No the file dialog is still open. It must be cancelled here, or the click on
            // the Save button would never return.
            if (d->isVisible()) {
                stillOpenAfterNo = true;
                cancel(d);
            }
        });
        window->w.button87->click();
        QVERIFY(answer->answered());
        QVERIFY(asked);
        QCOMPARE(stillOpenAfterNo, !confirm);
        QCOMPARE(fileBytes(path), after);
    }

    void saveFailures_data() {
        QTest::addColumn<bool>("parentIsAFile");
        QTest::newRow("folder is a file") << true;
        QTest::newRow("disk full part-way") << false;
    }

    void saveFailures() {
        QFETCH(bool, parentIsAFile);
        const QString earlier = pathIn(QStringLiteral("traduzzione.txt"));
        QVERIFY(writeFile(earlier, "Vechja traduzzione"));
        // Enough text to be written in more than one piece.
        window->w.dest->setPlainText(longParagraph().repeated(20));
        // A path below an existing file cannot be created, even by root. The other row writes over
        // the earlier translation itself.
        const QString target = parentIsAFile ? earlier + QStringLiteral("/nova.txt") : earlier;

        // Root writes anywhere; a limit on file size makes writing fail as a
        // full disk does, part-way through.
        struct rlimit saved {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // leaves the write to fail with an error, which is the case wanted here.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        std::unique_ptr<ModalAnswer> confirmation;
        const auto answer = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            // Needed where the target exists already; in the other row no question comes and this
            // answer just goes unused.
            confirmation = ModalAnswer::to<QMessageBox>(
                [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            if (!parentIsAFile) {
                struct rlimit small = saved;
                // 4096 bytes, against the 44800 characters to be saved. Only the soft limit is
                // lowered, so the process may raise it again without privileges.
                small.rlim_cur = 4096;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            typeAndAccept(d, target);
        });
        StderrCapture stderrCapture;
        window->w.button87->click();
        // Limit and handler go back straight after the click, before any check can return from the
        // test.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        const QString said = stderrCapture.take();

        QVERIFY(answer->answered());
        // The earlier translation must survive a write that stopped part-way, so it may not be
        // emptied or overwritten before the new text is complete.
        QCOMPARE(fileBytes(earlier), QByteArray("Vechja traduzzione"));
        // Hidden files are listed too, so a temporary file left behind by the failed save would
        // show.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("traduzzione.txt")});
        QVERIFY2(said.contains(target), qPrintable(said));
    }

    void saveCancelled() {
        window->w.dest->setPlainText(QStringLiteral("Bonghjornu"));
        const auto answer = ModalAnswer::to<QFileDialog>(cancel);
        window->w.button87->click();
        QVERIFY(answer->answered());
        QVERIFY(QDir(dir->path()).isEmpty());
        QCOMPARE(areaText(window->w.dest), QStringLiteral("Bonghjornu"));
    }

    // Each button must empty its own area and leave the other. The source is filled again in
    // between, so that the second press also has something to spare.
    void cancelEmptiesOneArea() {
        auto& w = window->w;
        w.input->setPlainText(kOldText);
        w.dest->setPlainText(QStringLiteral("Traduzzione"));
        w.button4->click();
        QCOMPARE(areaText(w.input), QString());
        QCOMPARE(areaText(w.dest), QStringLiteral("Traduzzione"));
        w.input->setPlainText(kOldText);
        w.button6->click();
        QCOMPARE(areaText(w.dest), QString());
        QCOMPARE(areaText(w.input), kOldText);
    }

    void pasteReplaces_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("Bonjour") << QStringLiteral("Bonjour") << 1;
        // The last line feed opens an empty third line, hence 3.
        QTest::newRow("line feeds")
            << QStringLiteral("un\ndeux\n") << QStringLiteral("un\ndeux\n") << 3;
        // The area itself starts a new line at CR LF and at CR.
        QTest::newRow("CR LF") << QStringLiteral("un\r\ndeux") << QStringLiteral("un\ndeux") << 2;
        QTest::newRow("no-break spaces")
            << QStringLiteral("Où\u00A0? Là\u00A0!") << QStringLiteral("Où\u00A0? Là\u00A0!") << 1;
    }

    void pasteReplaces() {
        QFETCH(QString, clipboard);
        QFETCH(QString, shown);
        QFETCH(int, lines);
        window->w.input->setPlainText(kOldText);
        QGuiApplication::clipboard()->setText(clipboard);
        window->w.button3->click();
        QCOMPARE(areaText(window->w.input), shown);
        QCOMPARE(window->w.input->document()->blockCount(), lines);
    }

    void pasteWithoutTextEmpties_data() {
        QTest::addColumn<bool>("image");
        QTest::newRow("empty clipboard") << false;
        QTest::newRow("picture only") << true;
    }

    // A clipboard that holds no text counts as an empty text and replaces the source. That differs
    // from a clipboard that cannot be read, where pasteFailureKeepsTheSource() expects the source
    // to stay.
    void pasteWithoutTextEmpties() {
        QFETCH(bool, image);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (image) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::green);
            clipboard->setImage(picture);
        } else {
            clipboard->clear();
        }
        window->w.input->setPlainText(kOldText);
        window->w.button3->click();
        QCOMPARE(areaText(window->w.input), QString());
    }

    // The clipboard cannot be had: the source stays, and standard error says
    // why.
    void pasteFailureKeepsTheSource_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("why");
        QTest::newRow("owner never answers") << "silent owner"
                                             << "did not answer in time";
        QTest::newRow("owner refuses its text") << "refusing owner"
                                                << "offered text but sent none";
        // 17 letters of one byte each, one more than the limit of 16 that the test sets.
        QTest::newRow("over the limit") << QString(17, u'a') << "more than 16 bytes";
        // Counted as UTF-8, as a loaded file is: nine characters, 18 bytes.
        QTest::newRow("over the limit in UTF-8") << QString(9, u'é') << "more than 16 bytes";
    }

    void pasteFailureKeepsTheSource() {
        QFETCH(QString, clipboard);
        QFETCH(QString, why);
        // Filled only in the two rows where another client holds the clipboard; in the others the
        // program owns it and the size is what fails.
        std::optional<X11ClipboardOwner> owner;
        const unsigned long successor = window->w.window->winId();
        if (clipboard == u"silent owner")
            owner.emplace(X11ClipboardOwner::Answers::Nothing, successor);
        else if (clipboard == u"refusing owner")
            owner.emplace(X11ClipboardOwner::Answers::TargetsOnly, successor);
        else
            QGuiApplication::clipboard()->setText(clipboard);
        QVERIFY(!owner || owner->owned());
        // Until Qt hears that it lost the clipboard, it answers from its own.
        if (owner)
            QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        // Set for all rows alike; the two with another owner fail before any text arrives to be
        // measured.
        qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", "16");
        window->w.input->setPlainText(kOldText);
        StderrCapture stderrCapture;
        window->w.button3->click();
        const QString said = stderrCapture.take();
        qunsetenv("VELUNIO_MAX_TEXT_FILE_BYTES");
        QCOMPARE(areaText(window->w.input), kOldText);
        QVERIFY2(said.contains(why), qPrintable(said));
        // The program can own the clipboard again.
        owner.reset();
    }

    // Exactly as many UTF-8 bytes as a loaded file may hold.
    void pasteAtTheLimit_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("eight letters of two bytes") << QString(8, u'é');
        QTest::newRow("four emoji of four bytes")
            << QStringLiteral("\U0001F600\U0001F601\U0001F602\U0001F603");
    }

    void pasteAtTheLimit() {
        QFETCH(QString, clipboard);
        // Guards the rows themselves: 8 letters of 2 bytes and 4 emoji of 4 bytes are both 16.
        // With pasteFailureKeepsTheSource(), where 17 and 18 bytes are refused, this fixes the
        // limit as inclusive.
        QCOMPARE(clipboard.toUtf8().size(), 16);
        qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", "16");
        QGuiApplication::clipboard()->setText(clipboard);
        window->w.button3->click();
        qunsetenv("VELUNIO_MAX_TEXT_FILE_BYTES");
        QCOMPARE(areaText(window->w.input), clipboard);
    }

    void copyAddsOneLineFeed_data() {
        QTest::addColumn<QString>("translation");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("Bonghjornu");
        QTest::newRow("ends with a line feed") << QStringLiteral("Prima\nSeconda\n");
        QTest::newRow("no-break spaces") << QStringLiteral("Chì ghjè\u00A0?");
    }

    void copyAddsOneLineFeed() {
        QFETCH(QString, translation);
        // A known text beforehand, so that a copy that did nothing cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        window->w.dest->setPlainText(translation);
        window->w.button5->click();
        // The line feed is added whatever the text: an empty area gives a lone one, and a text
        // that already ends in one gets a second.
        QCOMPARE(QGuiApplication::clipboard()->text(), translation + u'\n');
        QCOMPARE(areaText(window->w.dest), translation);
    }

    // The X server's own clipboard, read and written by another program.
    void copyReachesOtherPrograms() {
        const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        QVERIFY2(!xclip.isEmpty(), "xclip is needed (scripts/debian-packages.txt)");
        const QString translation = QStringLiteral("Bonghjornu à tutti\u00A0!\nSeconda linea");
        window->w.dest->setPlainText(translation);
        window->w.button5->click();

        QProcess reader;
        // Asks for the clipboard as UTF-8 text, so the no-break space and the accents can be
        // compared after decoding.
        reader.start(xclip,
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                      QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
        QVERIFY(reader.waitForStarted());
        // The program owns the clipboard, so it must keep serving X requests
        // while xclip asks.
        QTRY_COMPARE_WITH_TIMEOUT(reader.state(), QProcess::NotRunning, 20000);
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), translation + u'\n');
    }

    void pasteTakesFromOtherPrograms() {
        const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        QVERIFY2(!xclip.isEmpty(), "xclip is needed (scripts/debian-packages.txt)");
        const QString text = QStringLiteral("Bonjour à tous\u00A0!\r\nDeuxième ligne");
        // Watching starts before xclip does, so the change of owner cannot be missed.
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);

        // In the foreground, so that it is this process to stop afterwards.
        QProcess owner;
        owner.start(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                            QStringLiteral("-i"), QStringLiteral("-quiet")});
        QVERIFY(owner.waitForStarted());
        owner.write(text.toUtf8());
        // xclip reads its input to the end before it offers the text, so the channel must be
        // closed.
        owner.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 20000);

        window->w.input->setPlainText(kOldText);
        window->w.button3->click();
        // Stopped only after the paste: an X clipboard's text stays with its owner and is fetched
        // when asked for.
        owner.kill();
        owner.waitForFinished();
        // The CR LF from the other program becomes one line end, which the block count of 2
        // confirms.
        QCOMPARE(areaText(window->w.input),
                 QStringLiteral("Bonjour à tous\u00A0!\nDeuxième ligne"));
        QCOMPARE(window->w.input->document()->blockCount(), 2);
    }

    void fontSizes_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("points");
        // The size starts at 11, so three presses make 14.
        QTest::newRow("three up") << "+++" << 14 << 14;
        QTest::newRow("three up, one down") << "+++-" << 13 << 13;
        QTest::newRow("down to one") << QString(10, u'-') << 1 << 1;
        QTest::newRow("down to zero") << QString(11, u'-') << 0 << 1;
        // 15 presses down from 11 bring the counter to -4, while the type stays at 1 point, the
        // smallest shown.
        QTest::newRow("below zero") << QString(15, u'-') << -4 << 1;
        // The counter is not held at 1 as the type is: from -4, five presses up only reach 1, and
        // nothing has grown yet. The sixth, in the next row, gives 2.
        QTest::newRow("back up from below zero") << QString(15, u'-') + "+++++" << 1 << 1;
        QTest::newRow("back up past one") << QString(15, u'-') + "++++++" << 2 << 2;
    }

    void fontSizes() {
        QFETCH(QString, presses);
        QFETCH(int, counter);
        QFETCH(int, points);
        auto& w = window->w;
        press(presses);
        QCOMPARE(window->app.state.iInputFontSize, counter);
        QCOMPARE(window->app.state.iDestFontSize, counter);
        for (QPlainTextEdit* area : {w.input, w.dest}) {
            QCOMPARE(area->font().pointSize(), points);
            QCOMPARE(area->font().family(), QStringLiteral("Times New Roman"));
        }
        // The help text is no part of the two areas and keeps the size of 11.
        QCOMPARE(w.stHelp->font().pointSize(), 11);
    }

    void nothingMoves_data() {
        QTest::addColumn<QString>("presses");
        QTest::newRow("three up") << "+++";
        QTest::newRow("thirty up") << QString(30, u'+');
        QTest::newRow("below one") << QString(15, u'-');
        // Five up, eleven down and two up take the size from 11 to 16, 5 and then 7.
        QTest::newRow("up and down") << "+++++-----------++";
    }

    void nothingMoves() {
        QFETCH(QString, presses);
        auto& w = window->w;
        // Both areas get more text than fits on a line, so each change of size really rewraps
        // something that could push on the layout.
        w.input->setPlainText(longParagraph());
        w.dest->setPlainText(longParagraph());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QList<QWidget*> watched{w.input, w.dest, w.label2, w.label3, w.leftColumn, w.rightColumn};
        watched += rightColumnWidgets(w);
        // The starting places are taken only once the layouts are at rest, or a late first layout
        // would look like a move caused by a press.
        const std::optional<QList<QRect>> before = settledPlaces(watched, w.window);
        QVERIFY(before);
        const QSize windowSize = w.window->size();

        // Measured after each press and not just at the end, so that a widget that moves and comes
        // back is caught as well.
        for (QChar c : presses) {
            press(QString(c));
            const std::optional<QList<QRect>> after = settledPlaces(watched, w.window);
            QVERIFY(after);
            QCOMPARE(*after, *before);
            QCOMPARE(w.window->size(), windowSize);
        }
    }

    void wrapsToTheSize_data() {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<bool>("larger");
        QTest::newRow("larger") << "+++" << true;
        QTest::newRow("smaller") << "---" << false;
    }

    void wrapsToTheSize() {
        QFETCH(QString, presses);
        QFETCH(bool, larger);
        auto& w = window->w;
        w.input->setPlainText(longParagraph());
        w.dest->setPlainText(longParagraph());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        settle();
        const int linesBefore = visualLines(w.input);
        const int widthBefore = charactersOnFirstLine(w.input);
        // The paragraph must wrap to begin with, or smaller type could not lower the number of
        // lines.
        QVERIFY(linesBefore > 1);
        QCOMPARE(visualLines(w.dest), linesBefore);

        press(presses);
        settle();
        for (QPlainTextEdit* area : {w.input, w.dest}) {
            // Larger type must give more lines, smaller type fewer. Both comparisons are needed:
            // in the "smaller" row this one alone would also accept an unchanged count.
            QCOMPARE(visualLines(area) > linesBefore, larger);
            QCOMPARE(visualLines(area) < linesBefore, !larger);
            // The first line goes the other way: larger type leaves room for fewer characters on
            // it.
            QCOMPARE(charactersOnFirstLine(area) < widthBefore, larger);
        }
    }
};

// The clipboard is the display's: tests beside it on a shared one would
// take it between a test's copy and its paste.
VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestTextCommands)
#include "tst_text_commands.moc"
