// SPDX-License-Identifier: GPL-3.0-or-later
// Load to source and Save translation through the real handlers, their file
// dialogs answered as a user answers them, against their floors measured in
// the same run: for Load, putting the same text into the source area
// directly; for Save, writing the same bytes with one plain write().
//
//   bench_text_files SOURCE TRANSLATION FOLDER ROUNDS
//
// SOURCE is a UTF-8 text file with line feeds, loaded; TRANSLATION is the
// text saved from the translation area, into new files in FOLDER. Each round
// measures all four; the medians are printed as one line of JSON, with the
// first Load of the run on its own: only that one makes the dialog.
#include "app/window/text_area.h"
#include "app/window/text_commands.h"
#include "bench_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace velunio;
using namespace velunio::bench;

namespace {

struct Timing {
    double ms = 0;            // from the click to the text shown or the file written
    double afterAcceptMs = 0; // from the dialog's acceptance on
    double peakMib = 0;       // peak resident memory above the start
};

// Answers the file dialog that `command` opens, once it is on screen, by
// typing `path` into its name field and pressing Open or Save.
Timing throughDialog(const std::function<void()>& command, const QString& path) {
    QElapsedTimer timer;
    qint64 acceptedNs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        poll.stop();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
        QPushButton* button = open ? open : box ? box->button(QDialogButtonBox::Save) : nullptr;
        if (!name || !button)
            fail("the file dialog has no name field or no Open or Save button");
        name->setText(path);
        acceptedNs = timer.nsecsElapsed();
        button->click();
    });
    poll.start(0);
    const long before = statusKiB("VmRSS");
    resetPeakMemory();
    timer.start();
    command();
    showNow();
    const qint64 ns = timer.nsecsElapsed();
    if (acceptedNs < 0)
        fail("the file dialog was never answered");
    return {static_cast<double>(ns) / 1e6, static_cast<double>(ns - acceptedNs) / 1e6,
            mib(statusKiB("VmHWM") - before)};
}

Timing plainly(const std::function<void()>& work) {
    const long before = statusKiB("VmRSS");
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {ms, ms, mib(statusKiB("VmHWM") - before)};
}

// One write() of the whole; with `sync`, followed by fdatasync() as a save
// that must survive a crash does.
void writeOnce(const QString& path, const QByteArray& bytes, bool sync) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        (sync && ::fdatasync(fd) != 0) || ::close(fd) != 0)
        fail("the plain write failed");
}

// Writes and removes a file as large as the next one, untimed: the next
// write then gets page cache memory that the machine has given before, as
// every measured write does, rather than some writes memory that is new.
void primePageCache(const QString& folder, const QByteArray& bytes) {
    const QString path = folder + QStringLiteral("/prime.txt");
    writeOnce(path, bytes, false);
    QFile::remove(path);
}

void emptyArea(QPlainTextEdit* area) {
    area->clear();
    showNow();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: bench_text_files SOURCE TRANSLATION FOLDER ROUNDS\n");
        return 2;
    }
    const QString sourcePath = args[1];
    const QString folder = args[3];
    const int rounds = args[4].toInt();
    App app;
    showWindow(app);

    // The file holds UTF-8 with line feeds only: Load shows it unchanged.
    const QString source = QString::fromUtf8(fileBytes(sourcePath));
    const QByteArray translation = fileBytes(args[2]);
    app.w.dest->setPlainText(QString::fromUtf8(translation));
    showNow();

    PaintCounter paints(app.w.input->viewport());
    std::vector<Timing> loadFloor, load, saveFloor, safeSaveFloor, save;
    // A safe save's own floor, for reading the ratio: the same write made
    // durable, as QSaveFile makes it before it replaces the file.
    std::vector<double> syncedWriteMs;
    for (int round = 0; round < rounds; ++round) {
        emptyArea(app.w.input);
        (void)paints.take();
        loadFloor.push_back(plainly([&] {
            app.w.input->setPlainText(source);
            showNow();
        }));
        if (paints.take() == 0)
            fail("the source area was not repainted");
        emptyArea(app.w.input);
        (void)paints.take();
        load.push_back(throughDialog([&] { loadtosource_clicked(app); }, sourcePath));
        if (areaText(app.w.input) != source || paints.take() == 0)
            fail("Load to source did not show the file's text");

        const QString floorPath = folder + QStringLiteral("/floor-%1.txt").arg(round);
        primePageCache(folder, translation);
        saveFloor.push_back(plainly([&] { writeOnce(floorPath, translation, false); }));
        QFile::remove(floorPath);
        // The same work as a safe save, done plainly: the text taken out of
        // the area, encoded, written and made durable.
        primePageCache(folder, translation);
        safeSaveFloor.push_back(plainly([&] {
            const QString text = app.w.dest->toPlainText();
            writeOnce(floorPath, QStringEncoder(QStringEncoder::Utf8)(text), true);
        }));
        QFile::remove(floorPath);
        primePageCache(folder, translation);
        syncedWriteMs.push_back(plainly([&] { writeOnce(floorPath, translation, true); }).ms);
        QFile::remove(floorPath);
        const QString savedPath = folder + QStringLiteral("/saved-%1.txt").arg(round);
        primePageCache(folder, translation);
        save.push_back(throughDialog([&] { savetranslation_clicked(app); }, savedPath));
        if (fileBytes(savedPath) != translation)
            fail("Save translation did not write the translation's bytes");
        QFile::remove(savedPath);
    }

    const MemoryCost memory = memoryCost();
    std::printf("{\"load_floor_ms\": %.3f, \"load_ms\": %.3f, \"load_after_accept_ms\": %.3f, "
                "\"load_floor_peak_mib\": %.2f, \"load_peak_mib\": %.2f, "
                "\"save_floor_ms\": %.3f, \"save_ms\": %.3f, \"save_after_accept_ms\": %.3f, "
                "\"save_floor_peak_mib\": %.2f, \"save_peak_mib\": %.2f, "
                "\"synced_write_ms\": %.3f, \"fresh_ms_per_mib\": %.3f, "
                "\"rewrite_ms_per_mib\": %.3f, \"first_load_ms\": %.3f, "
                "\"first_load_floor_ms\": %.3f, \"safe_save_floor_ms\": %.3f, \"rounds\": %d}\n",
                medianOf(loadFloor, &Timing::ms), medianOf(load, &Timing::ms),
                medianOf(load, &Timing::afterAcceptMs), medianOf(loadFloor, &Timing::peakMib),
                medianOf(load, &Timing::peakMib), medianOf(saveFloor, &Timing::ms),
                medianOf(save, &Timing::ms), medianOf(save, &Timing::afterAcceptMs),
                medianOf(saveFloor, &Timing::peakMib), medianOf(save, &Timing::peakMib),
                median(syncedWriteMs), memory.freshMsPerMib, memory.rewriteMsPerMib,
                load.front().ms, loadFloor.front().ms, medianOf(safeSaveFloor, &Timing::ms),
                rounds);
    return 0;
}
