// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/command_line_translate.h"

#include "app/cli/exit_status.h"
#include "app/cli/input_names.h"
#include "app/cli/progress_line.h"
#include "app/cli/text_outcome.h"
#include "app/credential_wait.h"
#include "app/diagnostics.h"
#include "app/input_wait.h"
#include "app/platform.h"
#include "app/settings_in_force.h"
#include "base/file_names.h"
#include "base/regular_file.h"
#include "base/system_error.h"
#include "base/writable_folder.h"
#include "documents/document.h"
#include "documents/translation_run.h"
#include "lang/codes.h"
#include "service/translation_queue.h"
#include "text/text_file.h"
#include "text/text_file_io.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace velunio {
namespace {

// How many inputs the question before a large run names; the others it
// counts.
constexpr qsizetype kInputsNamed = 3;

// Ctrl+C (or SIGTERM, SIGHUP) while the program runs: from the signal to the
// pending requests' cancel.
class Interruption : public platform::InterruptSignal {
  public:
    // The exit status of a run the signal ended.
    [[nodiscard]] int exitStatus() const { return exitStatusOf(which()); }

    // waitWithoutInput(), but ended by Ctrl+C.
    [[nodiscard]] Wait wait() {
        return [this](QEventLoop& loop, const std::function<void()>& cancel) {
            const std::unique_ptr<QSocketNotifier> notifier = whenItComes(cancel);
            waitWithoutInput(loop);
        };
    }

    // Calls `then` when Ctrl+C comes, for as long as the notifier lives.
    [[nodiscard]] std::unique_ptr<QSocketNotifier> whenItComes(const std::function<void()>& then) {
        if (fd() < 0)
            return nullptr;
        auto notifier = std::make_unique<QSocketNotifier>(fd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this, watcher = notifier.get(), then] {
                             watcher->setEnabled(false);
                             if (happened())
                                 then();
                         });
        return notifier;
    }
};

// The target and the key, as the window's start-up reads them.
struct TargetAndKey {
    int targetIndex = 0;
    QString key;
};

[[nodiscard]] TargetAndKey readTargetAndKey(const TranslateOptions& options, const Wait& wait) {
    const bool needsKey = options.route == Route::Marketplace;
    if ((options.targetIndex || options.allTargets) && !needsKey)
        return {options.targetIndex.value_or(0), {}};
    const std::optional<InitializeChoice> choice =
        preferencesInForce(PreferenceSelection{}, InvalidFile::UseDefaults);
    if (!choice) // not with UseDefaults; still, a key is not needed to go on
        return {options.targetIndex.value_or(0), {}};
    const int targetIndex = options.targetIndex.value_or(choice->selection.targetIndex);
    if (!needsKey)
        return {targetIndex, {}};
    const KeyChoice key = chooseKey(lookupAndWait(wait), choice->fileKey, QString());
    if (key.problem)
        printDiagnostic(*key.problem);
    return {targetIndex, key.key};
}

// `text` in `charset`, which holds every character: UTF-8 or UTF-16.
[[nodiscard]] QByteArray encoded(const QString& text, const QByteArray& charset) {
    QByteArray bytes;
    (void)encodeTextFile(
        [&text](const auto& take) { take(text); }, TextFileStyle{.charset = charset},
        [&bytes](QByteArrayView piece) { bytes.append(piece); }, [&bytes] { bytes.clear(); });
    return bytes;
}

[[nodiscard]] bool writeToStandardOutput(QByteArrayView bytes) {
    return std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

[[nodiscard]] QString varietyName(int targetIndex) {
    const std::string_view name = lsTargetLanguage[size_t(targetIndex)].name;
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A text as a message names it: quoted, and cut short when long.
[[nodiscard]] QString quotedText(const QString& text) {
    constexpr qsizetype kShown = 40;
    QString shown = text.simplified();
    if (shown.size() > kShown)
        shown = shown.left(kShown - 1) + QChar(0x2026);
    return QStringLiteral("\"%1\"").arg(shown);
}

// Names in a row, as a sentence gives them: "a, b and c".
[[nodiscard]] QString inWords(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

// Standard input whole, at most `maxBytes`. Fails too when Ctrl+C came first.
[[nodiscard]] Result<QByteArray> readWholeStandardInput(qint64 maxBytes,
                                                        platform::InterruptSignal& interruption) {
    QByteArray bytes;
    std::array<char, 65536> chunk;
    for (;;) {
        const Result<qsizetype> got = platform::readStandardInput(chunk, interruption);
        if (!got)
            return got.failure();
        if (*got == 0)
            return bytes;
        if (bytes.size() + *got > maxBytes)
            return Failure{QStringLiteral("standard input holds more than %1 bytes, the most taken")
                               .arg(maxBytes)};
        bytes.append(chunk.data(), *got);
    }
}

// `input` as the documents read it: standard input read here, where Ctrl+C
// ends the wait; a file by its name.
[[nodiscard]] Result<DocumentInput> documentInput(const QByteArray& input, qint64 maxBytes,
                                                  platform::InterruptSignal& interruption) {
    if (input != kStandardInput)
        return DocumentInput{.name = shownInput(input), .path = fileNameFromBytes(input)};
    Result<QByteArray> bytes = readWholeStandardInput(maxBytes, interruption);
    if (!bytes)
        return bytes.failure();
    return DocumentInput{.name = shownInput(input), .bytes = std::move(*bytes)};
}

// One input translated into one variety, as the run's document of the same
// index.
struct Task {
    QByteArray input;
    int targetIndex = 0;
    std::optional<QString> outputPath; // none: standard output
    int status = kAllTranslated;
    bool written = false;
};

class DocumentRun {
  public:
    DocumentRun(const TranslateOptions& options, Interruption& interruption)
        : options_(options), interruption_(interruption), settings_(settingsInForce()),
          defaults_(readTargetAndKey(options, interruption.wait())), run_(options.failFast) {}

    // The exit status of the whole run.
    [[nodiscard]] int run() {
        if (interruption_.happened())
            return interruption_.exitStatus();
        if (options_.route == Route::Marketplace && defaults_.key.isEmpty()) {
            printDiagnostic(QStringLiteral("no key to send to the service: nothing was sent; "
                                           "register one with tk-translate --register-key"));
            return kNoTranslation;
        }
        loadInputs();
        if (interruption_.happened())
            return interruption_.exitStatus();
        const std::vector<TextToSend> requests = run_.textsToSend();
        if (const int asked = confirmed(requests); asked != kAllTranslated) {
            return interruption_.happened() ? interruption_.exitStatus() : severer(status_, asked);
        }
        if (!makeOutputFolders())
            return severer(status_, kNoTranslation);
        translate(requests);
        if (interruption_.happened())
            return interruption_.exitStatus();
        if (options_.statistics || platform::standardErrorIsATerminal())
            summarise();
        return status_;
    }

  private:
    [[nodiscard]] std::vector<int> targets() const {
        if (options_.allTargets)
            return {0, 1, 2};
        return {defaults_.targetIndex};
    }

    [[nodiscard]] QString taskName(const Task& task) const {
        const QString input = shownInput(task.input);
        return options_.allTargets
                   ? input + QStringLiteral(" (%1)").arg(varietyName(task.targetIndex))
                   : input;
    }

    // Says on standard error, below the progress line, what failed.
    void report(const QString& message) {
        if (progress_)
            progress_->aside([&message] { printDiagnostic(message); });
        else
            printDiagnostic(message);
    }

    void fail(Task& task, const QString& message, int status) {
        // Once the run has ended, its one line has said it all.
        if (!ended_)
            report(taskName(task) + QStringLiteral(": ") + message);
        task.status = severer(task.status, status);
        status_ = severer(status_, status);
    }

    // Where the translation of `input` into `targetIndex` goes: none for
    // standard output.
    [[nodiscard]] std::optional<QString> outputPath(const QByteArray& input, DocumentFormat format,
                                                    int targetIndex) const {
        if (!options_.outputDir)
            return std::nullopt;
        QDir folder(fileNameFromBytes(*options_.outputDir));
        if (options_.allTargets)
            folder.setPath(folder.filePath(varietyName(targetIndex)));
        return folder.filePath(fileNameFromBytes(outputFileName(input, format)));
    }

    // Every input read, in order, into a task for each variety. A failure
    // is said at once; with --fail-fast, no input after it is read.
    void loadInputs() {
        for (const QByteArray& input : options_.inputs) {
            if (interruption_.happened())
                return;
            if (!loadInput(input) && options_.failFast)
                return;
        }
    }

    [[nodiscard]] bool loadInput(const QByteArray& input) {
        const DocumentFormat format = formatOf(input, options_.format);
        const Result<DocumentSource> loaded = [&]() -> Result<DocumentSource> {
            const Result<DocumentInput> read =
                documentInput(input, settings_.maxTextFileBytes, interruption_);
            if (!read)
                return read.failure();
            return DocumentSource::read(*read, format, settings_.maxTextFileBytes, options_.layout);
        }();
        if (!loaded) {
            if (!interruption_.happened())
                printDiagnostic(loaded.failure());
            status_ = severer(status_, kNoTranslation);
            return false;
        }
        const auto refuse = [this](const QString& message) {
            printDiagnostic(message);
            status_ = severer(status_, kNoTranslation);
            return false;
        };
        for (const int target : targets()) {
            const std::optional<QString> path = outputPath(input, format, target);
            if (path && input != kStandardInput && isSameFile(*path, fileNameFromBytes(input)))
                return refuse(shownInput(input) +
                              QStringLiteral(": the translation would be written over its input"));
            // Refused before anything is sent, rather than once it is paid for.
            if (path && !isTextFileName(*path))
                return refuse(shownInput(input) +
                              QStringLiteral(": its translation would be written as \"%1\", "
                                             "not a name in UTF-8, the only names written")
                                  .arg(shownFileName(*path)));
            Result<Document> document = loaded->document(
                {.source = options_.poSource,
                 .markFuzzy = options_.markFuzzy,
                 .undetectedHint = QStringLiteral("give --po-source msgid if its msgids are "
                                                  "French, or --po-source msgstr if its "
                                                  "translations are"),
                 .targetIndex = target,
                 .translator = qEnvironmentVariable("VELUNIO_TRANSLATOR"),
                 .now = startedAt_},
                path);
            if (!document)
                return refuse(document.message());
            for (const QString& note : document->notes())
                printDiagnostic(note);
            Task task{.input = input, .targetIndex = target, .outputPath = path};
            for (const QString& untranslated : document->leftUntranslated())
                fail(task, untranslated, kServiceRefused);
            run_.add(std::move(*document), target);
            tasks_.push_back(task);
        }
        return true;
    }

    // Whether to send `requests`: a run of many requests or characters asks
    // first on the terminal, unless --yes. kAllTranslated to go on, else the
    // status the run ends with: declined, or the question not asked.
    [[nodiscard]] int confirmed(const std::vector<TextToSend>& requests) {
        qsizetype characters = 0;
        for (const TextToSend& request : requests)
            characters += request.text.size();
        if ((int(requests.size()) <= kRequestsWithoutAsking &&
             characters <= kCharactersWithoutAsking) ||
            options_.yes || !platform::standardErrorIsATerminal())
            return kAllTranslated;
        const Result<QString> answer =
            platform::askOnTerminal(question(int(requests.size()), characters), interruption_);
        if (!answer) {
            if (!interruption_.happened())
                printDiagnostic(answer.message() + QStringLiteral(": nothing was sent; give --yes "
                                                                  "to send without a question"));
            return kNoTranslation;
        }
        const QString said = answer->trimmed().toLower();
        if (said.startsWith(u'y') || said.startsWith(u'o'))
            return kAllTranslated;
        printDiagnostic(QStringLiteral("nothing was sent"));
        return kDeclined;
    }

    // "Translating fr.po and film.srt into cismuntincu sends 51 requests,
    // 552 characters in all, to the service. Go on? [y/N] "
    [[nodiscard]] QString question(int requests, qsizetype characters) const {
        QStringList inputs;
        for (const Task& task : tasks_) {
            const QString name = shownInput(task.input);
            if (!inputs.contains(name))
                inputs.append(name);
        }
        if (inputs.size() > kInputsNamed)
            inputs =
                inputs.first(kInputsNamed - 1) +
                QStringList{QStringLiteral("%1 more inputs").arg(inputs.size() - kInputsNamed + 1)};
        QStringList varieties;
        for (const int target : targets())
            varieties.append(varietyName(target));
        return QStringLiteral("Translating %1 into %2 sends %3, %4 characters in all, to the "
                              "service. Go on? [y/N] ")
            .arg(inWords(inputs), inWords(varieties),
                 requests == 1 ? QStringLiteral("1 request")
                               : QStringLiteral("%1 requests").arg(requests),
                 QString::number(characters));
    }

    // Makes --output-dir, with its parents, when missing, and each folder
    // the outputs go to, and tries writing in each: before anything is sent,
    // so that a folder that cannot be made or written costs nothing.
    [[nodiscard]] bool makeOutputFolders() {
        if (!options_.outputDir)
            return true;
        QStringList folders;
        for (const Task& task : tasks_) {
            const QString folder = QFileInfo(*task.outputPath).path();
            if (!folders.contains(folder))
                folders.append(folder);
        }
        return std::all_of(folders.begin(), folders.end(),
                           [](const QString& folder) { return makeWritableFolder(folder); });
    }

    [[nodiscard]] static bool makeWritableFolder(const QString& path) {
        const QString shown = shownFileName(path);
        std::error_code error;
        const std::filesystem::path folder(fileNameBytes(path).toStdString());
        if (!std::filesystem::create_directories(folder, error) && error) {
            if (error == std::errc::file_exists || error == std::errc::not_a_directory)
                printDiagnostic(
                    QStringLiteral("the output folder \"%1\" is not a folder: nothing was sent")
                        .arg(shown));
            else
                printDiagnostic(
                    QStringLiteral("cannot make the output folder \"%1\": %2; nothing was sent")
                        .arg(shown, systemErrorText(error.value())));
            return false;
        }
        if (const Status writable = tryWritingIn(path); !writable) {
            printDiagnostic(writable.message() + QStringLiteral("; nothing was sent"));
            return false;
        }
        return true;
    }

    // Sends `requests` and writes each output once its texts are back.
    void translate(const std::vector<TextToSend>& requests) {
        ProgressDisplay progress(int(requests.size()),
                                 requests.size() > 1 && platform::standardErrorIsATerminal());
        progress_ = &progress;
        QEventLoop loop;
        TranslationQueue queue(
            startingUnder(settings_), options_.route, defaults_.key, options_.jobs,
            [this, &progress](const SentText& text, const SentOutcome& sent) {
                const TextOutcome outcome = outcomeOf(sent, options_.route);
                // Every other text would be refused, or would not get through, too.
                if (outcome.ends != RunEnd::No)
                    queue_->sendNoMore();
                progress.advance();
                textDone(text, outcome);
            },
            [&loop] { loop.quit(); });
        queue_ = &queue;
        loop_ = &loop;
        const std::unique_ptr<QSocketNotifier> interrupt =
            interruption_.whenItComes([this] { stop(); });
        writeReadyOutputs();
        for (const TextToSend& request : requests)
            queue.add({request.text, request.targetIndex});
        if (!stopped_)
            loop.exec();
        queue_ = nullptr;
        loop_ = nullptr;
        progress_ = nullptr;
    }

    void textDone(const SentText& text, const TextOutcome& outcome) {
        if (outcome.ends != RunEnd::No)
            endRun(outcome);
        const std::vector<int> waiting =
            run_.answered({text.text, text.targetIndex}, outcome.translation);
        if (!outcome.translation) {
            for (const int index : waiting)
                fail(tasks_[size_t(index)],
                     run_.document(index).isWholeText()
                         ? outcome.translation.message()
                         : whereIs(run_.document(index), text.text) + QStringLiteral(": ") +
                               outcome.translation.message(),
                     outcome.exitStatus);
        }
        writeReadyOutputs();
    }

    // Where a failed text stands in its document: a subtitle's cue, else the
    // text quoted.
    [[nodiscard]] static QString whereIs(const Document& document, const QString& text) {
        const QString where = document.whereIs(text);
        return where.isEmpty() ? quotedText(text) : where;
    }

    // A refused key or a service out of reach: one line for the whole run,
    // which writes nothing more. A refused key is refused for every text, at
    // once; the requests in flight to a service out of reach end by
    // themselves.
    void endRun(const TextOutcome& outcome) {
        status_ = severer(status_, outcome.exitStatus);
        if (ended_)
            return;
        ended_ = true;
        QStringList written;
        for (const Task& task : tasks_) {
            if (task.written)
                written.append(outputName(task));
        }
        report(outcome.translation.message() +
               (outcome.ends == RunEnd::KeyRefused && options_.route == Route::Marketplace
                    ? QStringLiteral("; register another with tk-translate --register-key")
                    : QString()) +
               (written.isEmpty() ? QStringLiteral("; nothing more was sent, and no output written")
                                  : QStringLiteral("; nothing more was sent, and no output "
                                                   "written but %1, written before")
                                        .arg(inWords(written))));
        if (outcome.ends == RunEnd::KeyRefused)
            stop();
    }

    // How the summary and the messages name a task's output.
    [[nodiscard]] QString outputName(const Task& task) const {
        if (task.outputPath)
            return shownFileName(*task.outputPath);
        return options_.allTargets
                   ? QStringLiteral("standard output (%1)").arg(varietyName(task.targetIndex))
                   : QStringLiteral("standard output");
    }

    // One line for each output: what became of its texts.
    void summarise() const {
        for (int index = 0; index < int(tasks_.size()); ++index) {
            const Task& task = tasks_[size_t(index)];
            const TranslationRun::Counts counts = run_.counts(index);
            printDiagnostic(QStringLiteral("%1%2: texts translated %3, kept %4, failed %5")
                                .arg(outputName(task),
                                     task.written ? QString() : QStringLiteral(" (not written)"),
                                     QString::number(counts.translated),
                                     QString::number(counts.kept), QString::number(counts.failed)));
        }
    }

    // Writes the tasks whose texts are all back, in order, so that standard
    // output takes them in the order of the inputs. With --fail-fast, the
    // first that fails ends the run. Nothing is written once a signal has
    // come: the output being written when it came is written whole.
    void writeReadyOutputs() {
        while (!stopped_ && !ended_ && !interruption_.happened()) {
            const std::optional<TranslationRun::Output> output = run_.nextOutput();
            if (!output)
                break;
            write(*output);
        }
        if (run_.finished() || interruption_.happened())
            stop();
    }

    void stop() {
        stopped_ = true;
        if (queue_)
            queue_->stop();
        if (loop_)
            loop_->quit();
    }

    // Says what its document's writer found, then writes the output, if
    // there is one.
    void write(const TranslationRun::Output& output) {
        Task& task = tasks_[size_t(output.document)];
        for (const Failure& problem : output.problems)
            report(taskName(task) + QStringLiteral(": ") + problem.message);
        if (!output.text)
            return fail(task, output.text.message(), kNoTranslation);
        if (!output.text->has_value())
            return;
        const QString& text = **output.text;
        if (task.outputPath)
            return writeFile(output.document, text);
        QByteArray bytes = encoded(text, run_.document(output.document).charset());
        if (options_.allTargets)
            bytes.prepend(
                encoded((atLineStart_ ? QString() : QStringLiteral("\n")) +
                            QStringLiteral("==> %1 <==\n").arg(varietyName(task.targetIndex)),
                        run_.document(output.document).charset()));
        if (!writeToStandardOutput(bytes)) {
            // Nothing more can be written there: nothing more is sent.
            run_.writeFailed(output.document);
            fail(task,
                 QStringLiteral("cannot write the translation to standard output: ") +
                     systemErrorText(errno),
                 kNoTranslation);
            return stop();
        }
        task.written = true;
        atLineStart_ = text.isEmpty() ? atLineStart_ : text.endsWith(u'\n');
    }

    // Written beside, then put in place: the output appears whole or not at
    // all.
    void writeFile(int index, const QString& text) {
        Task& task = tasks_[size_t(index)];
        const QString& path = *task.outputPath;
        const auto failed = [&](const QString& message) {
            run_.writeFailed(index);
            fail(task, message, kNoTranslation);
        };
        if (!QDir().mkpath(QFileInfo(path).path()))
            return failed(QStringLiteral("cannot make the folder \"%1\"")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).path())));
        const Result<WrittenIn> written = writeTextFile(
            path, [&text](const auto& take) { take(text); },
            TextFileStyle{.charset = run_.document(index).charset()});
        if (!written)
            return failed(written.message());
        task.written = true;
    }

    const TranslateOptions& options_;
    Interruption& interruption_;
    const ServiceSettings settings_;
    const TargetAndKey defaults_;
    // The revision date of the catalogues written.
    const QDateTime startedAt_ = QDateTime::currentDateTime();
    TranslationRun run_;
    std::vector<Task> tasks_; // the run's documents' inputs and outputs
    int status_ = kAllTranslated;
    bool stopped_ = false;
    bool ended_ = false;      // by a refused key or a service out of reach
    bool atLineStart_ = true; // where standard output stands
    // While the texts are on their way.
    TranslationQueue* queue_ = nullptr;
    QEventLoop* loop_ = nullptr;
    ProgressDisplay* progress_ = nullptr;
};

} // namespace

int translateFromCommandLine(const TranslateOptions& options) {
    platform::failWritesToAClosedPipe();
    Interruption interruption;
    DocumentRun run(options, interruption);
    return run.run();
}

} // namespace velunio
