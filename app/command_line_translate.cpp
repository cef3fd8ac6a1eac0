// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line_translate.h"

#include "app/diagnostics.h"
#include "app/exit_status.h"
#include "app/input_names.h"
#include "app/input_wait.h"
#include "app/platform.h"
#include "app/settings_in_force.h"
#include "app/translation_wait.h"
#include "prefs/credential_store.h"
#include "text/text_file_io.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cstdio>

namespace velunio {
namespace {

// Ctrl+C while the program runs: from the signal to the pending request's
// cancel.
class Interruption : public platform::InterruptSignal {
  public:
    // waitWithoutInput(), but ended by Ctrl+C.
    [[nodiscard]] Wait wait() {
        // The function returned keeps `this`, so it must not be called once the Interruption is
        // gone. The notifier exists only while the wait lasts.
        return [this](QEventLoop& loop, const std::function<void()>& cancel) {
            std::optional<QSocketNotifier> notifier;
            if (fd() >= 0) {
                notifier.emplace(fd(), QSocketNotifier::Read);
                QObject::connect(&*notifier, &QSocketNotifier::activated, &*notifier,
                                 [this, &notifier, &cancel] {
                                     // A read notifier fires again for as long as its descriptor
                                     // is readable, so it is switched off to cancel once.
                                     notifier->setEnabled(false);
                                     if (happened())
                                         cancel();
                                 });
            }
            waitWithoutInput(loop);
        };
    }
};

void report(const QByteArray& input, const QString& message) {
    printDiagnostic(shownInput(input) + QStringLiteral(": ") + message);
}

// The target and the key, as the window's start-up reads them.
struct TargetAndKey {
    int targetIndex = 0;
    QString key;
};

// Takes the target from the command line, else from the preferences, and the key only for the
// marketplace route.
[[nodiscard]] TargetAndKey readTargetAndKey(const TranslateOptions& options, const Wait& wait) {
    const bool needsKey = options.route == Route::Marketplace;
    // Nothing is left to look up, so neither the preferences nor the credential store is read.
    if (options.targetIndex && !needsKey)
        return {*options.targetIndex, {}};
    const KeyLookup lookup = needsKey ? KeyLookup([&wait] { return lookupMarketplaceKey(wait); })
                                      : KeyLookup([]() -> Result<std::optional<QString>> {
                                            // Tells preferencesInForce() that there is no key,
                                            // without asking the credential store, when only the
                                            // saved target is wanted.
                                            return std::optional<QString>();
                                        });
    const std::optional<InitializeChoice> choice =
        preferencesInForce(lookup, PreferenceSelection{}, InvalidFile::UseDefaults);
    if (!choice) // not with UseDefaults; still, a key is not needed to go on
        return {options.targetIndex.value_or(0), {}};
    return {options.targetIndex.value_or(choice->selection.targetIndex), choice->selection.key};
}

// Standard input whole, at most `maxBytes`. Fails too when Ctrl+C came first.
[[nodiscard]] Result<QByteArray> readWholeStandardInput(qint64 maxBytes,
                                                        Interruption& interruption) {
    QByteArray bytes;
    std::array<char, 65536> chunk;
    for (;;) {
        const Result<qsizetype> got = platform::readStandardInput(chunk, interruption);
        if (!got)
            return got.failure();
        // Zero bytes mean the end of the input.
        if (*got == 0)
            return bytes;
        // Checked before the chunk is added, so `bytes` never outgrows the limit, while an input
        // of just maxBytes is taken. With a limit of 100000, a second chunk of 34465 after one of
        // 65536 makes 100001 and fails.
        if (bytes.size() + *got > maxBytes)
            return Failure{QStringLiteral("standard input holds more than %1 bytes, the most taken")
                               .arg(maxBytes)};
        bytes.append(chunk.data(), *got);
    }
}

// Calls `make` anew each time the source is read, so each reading starts from the first piece.
// What `make` refers to must outlive the source.
[[nodiscard]] PieceSource piecesOf(const std::function<TextPieces()>& make) {
    return [make](const std::function<void(QStringView)>& take) {
        TextPieces pieces = make();
        QString piece;
        // The same string is filled again for the next piece, so `take` must not keep the view it
        // gets.
        while (pieces.next(piece))
            take(piece);
    };
}

[[nodiscard]] bool writeToStandardOutput(const PieceSource& text) {
    bool written = true;
    text([&written](QStringView piece) {
        const QByteArray bytes = piece.toUtf8();
        // After a failed write the remaining pieces are passed over and `written` stays false.
        written = written && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
                                 size_t(bytes.size());
    });
    // The flush comes first in the condition, so it is done even after a failed write.
    return std::fflush(stdout) == 0 && written;
}

// Holds what is the same for all inputs of a run. The settings, target and key are read once, when
// it is made, so an unlock prompt or a lookup is not repeated for each file.
class TranslationRun {
  public:
    TranslationRun(const TranslateOptions& options, Interruption& interruption)
        : options_(options), interruption_(interruption), settings_(settingsInForce()),
          defaults_(readTargetAndKey(options, interruption.wait())) {}

    // The exit status for one input.
    [[nodiscard]] int translate(const QByteArray& input) {
        const Result<LoadedTextFile> loaded = load(input);
        // Asked before the result is looked at, so that a read cut short by Ctrl+C is not reported
        // as a failure of the input.
        if (interruption_.happened())
            return kInterrupted;
        if (!loaded) {
            // Printed without report(): the message for a standard input that is too long begins
            // with the input's name already.
            printDiagnostic(loaded.failure());
            return kNoTranslation;
        }
        const LoadedTextFile& file = *loaded;
        // The source refers to `file`, which lives until the translation has been written.
        const Result<TranslationReply> reply =
            translateAndWait({.route = options_.route,
                              .targetIndex = defaults_.targetIndex,
                              .sourceText = piecesOf([&file] { return file.pieces(); }),
                              .marketplaceKey = defaults_.key},
                             settings_, interruption_.wait());
        // As after loading, Ctrl+C goes before the failure that the cancelled request may leave.
        if (interruption_.happened())
            return kInterrupted;
        if (!reply) {
            report(input, reply.message());
            return kNoTranslation;
        }
        // A reply did come, but with no translation in it, so the status to return is the
        // service's refusal and not kNoTranslation.
        if (!reply->translated()) {
            report(input, errorLine(reply->status));
            return kServiceRefused;
        }
        const PieceSource text = piecesOf([&reply] { return reply->text(); });
        return write(input, text);
    }

  private:
    [[nodiscard]] Result<LoadedTextFile> load(const QByteArray& input) {
        if (input != kStandardInput)
            return readTextFile(QFile::decodeName(input), charset_, settings_.maxTextFileBytes);
        // Standard input is held to the same limit as a file, then decoded with the same charset
        // as its first choice.
        Result<QByteArray> bytes =
            readWholeStandardInput(settings_.maxTextFileBytes, interruption_);
        if (!bytes)
            return bytes.failure();
        return textFromBytes(std::move(*bytes), charset_, shownInput(input));
    }

    [[nodiscard]] int write(const QByteArray& input, const PieceSource& text) {
        if (!options_.outputDir) {
            if (writeToStandardOutput(text))
                return kAllTranslated;
            report(input, QStringLiteral("cannot write the translation to standard output"));
            return kNoTranslation;
        }
        const QString path = QDir(QFile::decodeName(*options_.outputDir))
                                 .filePath(QFile::decodeName(outputFileName(input)));
        // Canonical paths see through links and "..", so the input is recognised however its path
        // was written. canonicalFilePath() is empty for a missing file, hence the test for
        // existence first. Standard input has no path to compare.
        if (input != kStandardInput && QFileInfo::exists(path) &&
            QFileInfo(path).canonicalFilePath() ==
                QFileInfo(QFile::decodeName(input)).canonicalFilePath()) {
            report(input, QStringLiteral("the translation would be written over its input"));
            return kNoTranslation;
        }
        // Written in UTF-8, whatever charset the input was read in.
        const Result<WrittenIn> written =
            writeTextFile(path, text, TextFileStyle{.charset = "UTF-8"});
        if (!written) {
            report(input, written.message());
            return kNoTranslation;
        }
        return kAllTranslated;
    }

    const TranslateOptions& options_;
    Interruption& interruption_;
    const ServiceSettings settings_;
    // The charset a text file is read in first: the platform's, the same
    // for the whole run.
    const QByteArray charset_ = platformTextFileStyle().charset;
    const TargetAndKey defaults_;
};

} // namespace

int translateFromCommandLine(const TranslateOptions& options) {
    // Checked before an input is read or a request sent, so that a wrong folder costs no
    // translation.
    if (options.outputDir && !QFileInfo(QFile::decodeName(*options.outputDir)).isDir()) {
        printDiagnostic(
            QStringLiteral("the output folder \"%1\" is not a folder, or does not exist")
                .arg(QDir::toNativeSeparators(QFile::decodeName(*options.outputDir))));
        return kNoTranslation;
    }
    // Declared before the run, which keeps a reference to it and so must be destroyed first.
    Interruption interruption;
    TranslationRun run(options, interruption);
    const int count = int(options.inputs.size());
    const bool showProgress = count > 1 && platform::standardErrorIsATerminal();
    int status = kAllTranslated;
    for (int position = 1; position <= count; ++position) {
        // Also catches a Ctrl+C that came while the run was being made, during the key's lookup
        // for instance.
        if (interruption.happened())
            return kInterrupted;
        const QByteArray& input = options.inputs[position - 1];
        if (showProgress)
            std::fprintf(stderr, "%s\n",
                         progressLine(position, count, input).toLocal8Bit().constData());
        const int outcome = run.translate(input);
        // Ctrl+C overrides the statuses gathered so far, and even that of an input that was just
        // finished.
        if (outcome == kInterrupted || interruption.happened())
            return kInterrupted;
        // The run returns the highest status among its inputs, so a later success does not hide an
        // earlier failure. Without --fail-fast the inputs after a failed one are still translated.
        status = std::max(status, outcome);
        if (outcome != kAllTranslated && options.failFast)
            break;
    }
    return status;
}

} // namespace velunio
