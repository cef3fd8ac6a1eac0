// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/text_commands.h"

#include "app/window/clipboard_text.h"
#include "app/diagnostics.h"
#include "app/settings_in_force.h"
#include "app/window/text_area.h"
#include "app/window/window.h"
#include "text/text_file_io.h"
#include "text/text_pieces.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace velunio {
namespace {

// Where a file dialog opens: the folder of the file last chosen in this run,
// else the user's documents, else home. Never the working folder, which for
// the installed program is its own.
[[nodiscard]] QString startFolder(const State& state) {
    if (!state.sLastFolder.isEmpty())
        return state.sLastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// The one file the user picked, or none when the dialog was cancelled. The
// dialog opens in the start folder; its choice becomes the next one's.
[[nodiscard]] std::optional<QString> chosenFile(QFileDialog& dialog, State& state) {
    const QString folder = startFolder(state);
    // A kept dialog already there keeps the file it last showed selected.
    if (QDir(folder) != dialog.directory())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    state.sLastFolder = QFileInfo(path).absolutePath();
    return path;
}

// Shows the text of the file at `path` in `area`; leaves the area as it was,
// and says why on standard error, when the file cannot be read or is in no
// encoding that fits.
void loadTextFile(const QString& path, QPlainTextEdit* area) {
    const Result<LoadedTextFile> file =
        readTextFile(path, platformTextFileStyle().charset, settingsInForce().maxTextFileBytes);
    if (!file) {
        printDiagnostic(file.failure());
        return;
    }
    TextPieces pieces = file->pieces();
    setAreaText(area, pieces);
}

// Writes the text of `area` to `path` as a file of this platform holds it.
// Says on standard error when the file cannot be written, or was written in
// UTF-8 because the platform's charset cannot hold the text.
void saveText(const QPlainTextEdit* area, const QString& path) {
    const TextFileStyle style = platformTextFileStyle();
    const Result<WrittenIn> written = writeTextFile(
        path, [area](const auto& take) { forEachAreaPiece(area, take); }, style);
    if (!written)
        printDiagnostic(written.failure());
    else if (*written == WrittenIn::Utf8Instead)
        printDiagnostic(
            QStringLiteral(
                "the translation holds characters that %1 cannot; \"%2\" was written in UTF-8")
                .arg(QString::fromLatin1(style.charset), QDir::toNativeSeparators(path)));
}

// Qt refuses a point size below one; the counter goes on counting, and the
// font gets the nearest size that Qt takes.
void changeFontSize(QPlainTextEdit* area, int& iFontSize, int step) {
    iFontSize += step;
    area->setFont(textAreaFont(std::max(1, iFontSize)));
}

// The open-file dialog of Load to source, made at its first use and kept:
// opened again, it comes up at once, in the folder and with the file last
// chosen.
[[nodiscard]] QFileDialog& loadDialog(App& app) {
    if (!app.w.loadDialog) {
        auto* dialog = new QFileDialog(app.w.window);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QStringLiteral("Text files (*.txt)"));
        app.w.loadDialog = dialog;
    }
    return *app.w.loadDialog;
}

} // namespace

void loadtosource_clicked(App& app) {
    const std::optional<QString> path = chosenFile(loadDialog(app), app.state);
    if (!path)
        return;
    loadTextFile(*path, app.w.input);
}

void pastetosource_clicked(App& app) {
    const Result<QString> text = clipboardText(settingsInForce().maxTextFileBytes);
    if (!text) {
        printDiagnostic(text.failure());
        return;
    }
    setAreaText(app.w.input, *text);
}

void cancelsource_clicked(App& app) {
    app.w.input->clear();
}

void copytranslation_clicked(App& app) {
    QGuiApplication::clipboard()->setText(areaText(app.w.dest) + u'\n');
}

void savetranslation_clicked(App& app) {
    QFileDialog dialog(app.w.window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters(
        {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    const std::optional<QString> path = chosenFile(dialog, app.state);
    if (!path)
        return;
    // The dialog is modal: the translation shown when Save was pressed is
    // still the one shown now.
    saveText(app.w.dest, *path);
}

void canceltranslation_clicked(App& app) {
    app.w.dest->clear();
}

void increasefontsize_clicked(App& app) {
    changeFontSize(app.w.input, app.state.iInputFontSize, +1);
    changeFontSize(app.w.dest, app.state.iDestFontSize, +1);
}

void decreasefontsize_clicked(App& app) {
    changeFontSize(app.w.input, app.state.iInputFontSize, -1);
    changeFontSize(app.w.dest, app.state.iDestFontSize, -1);
}

} // namespace velunio
