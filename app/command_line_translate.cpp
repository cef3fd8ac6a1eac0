// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line_translate.h"

#include "app/diagnostics.h"
#include "prefs/credential_store.h"
#include "service/blocking_wait.h"
#include "service/http_post.h"
#include "service/reply_decoding.h"
#include "service/settings.h"
#include "service/translation_request.h"
#include "text/text_file_io.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velunio {
namespace {

int interruptPipe[2] = {-1, -1};

// Only tells the event loop, or the next check, that Ctrl+C came.
extern "C" void onInterrupt(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
    errno = saved;
}

// Ctrl+C while the program runs: from the signal to a pipe, from the pipe to
// the pending request's cancel.
class Interruption {
  public:
    Interruption() {
        if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
    }
    ~Interruption() {
        if (installed_)
            ::sigaction(SIGINT, &previous_, nullptr);
        for (int& end : interruptPipe) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    [[nodiscard]] int fd() const { return interruptPipe[0]; }

    // Whether Ctrl+C has come by now.
    [[nodiscard]] bool happened() {
        char bytes[16];
        while (fd() >= 0 && ::read(fd(), bytes, sizeof bytes) > 0)
            happened_ = true;
        return happened_;
    }

    // waitWithoutInput(), but ended by Ctrl+C.
    [[nodiscard]] RequestWait wait() {
        return [this](QEventLoop& loop, const std::function<void()>& cancel) {
            std::optional<QSocketNotifier> notifier;
            if (fd() >= 0) {
                notifier.emplace(fd(), QSocketNotifier::Read);
                QObject::connect(&*notifier, &QSocketNotifier::activated, &*notifier,
                                 [this, &notifier, &cancel] {
                                     notifier->setEnabled(false);
                                     if (happened())
                                         cancel();
                                 });
            }
            waitWithoutInput(loop);
        };
    }

  private:
    bool installed_ = false;
    bool happened_ = false;
    struct sigaction previous_ {};
};

void report(const QString& input, const QString& message) {
    printDiagnostic(shownInput(input) + QStringLiteral(": ") + message);
}

// The target and the key, as the window's start-up reads them.
struct Defaults {
    int targetIndex = 0;
    QString key;
};

[[nodiscard]] Defaults readDefaults(const TranslateOptions& options) {
    const bool needsKey = options.route == Route::Marketplace;
    if (options.targetIndex && !needsKey)
        return {*options.targetIndex, {}};
    const KeyLookup lookup = needsKey ? KeyLookup([] { return lookupMarketplaceKey(); })
                                      : KeyLookup([]() -> Result<std::optional<QString>> {
                                            return std::optional<QString>();
                                        });
    const std::optional<InitializeChoice> choice =
        preferencesInForce(lookup, PreferenceSelection{}, InvalidFile::UseDefaults);
    if (!choice) // not with UseDefaults; still, a key is not needed to go on
        return {options.targetIndex.value_or(0), {}};
    return {options.targetIndex.value_or(choice->selection.targetIndex), choice->selection.key};
}

// Standard input whole, at most `maxBytes`; none when Ctrl+C came first.
[[nodiscard]] std::optional<Result<QByteArray>> readStandardInput(qint64 maxBytes,
                                                                  Interruption& interruption) {
    const auto readFailed = [] {
        return Result<QByteArray>(Failure{QStringLiteral("cannot read standard input: %1")
                                              .arg(QString::fromLocal8Bit(std::strerror(errno)))});
    };
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        pollfd ends[2] = {{STDIN_FILENO, POLLIN, 0}, {interruption.fd(), POLLIN, 0}};
        if (::poll(ends, interruption.fd() >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return readFailed();
        }
        if (interruption.happened())
            return std::nullopt;
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0)
            return Result<QByteArray>(std::move(bytes));
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return readFailed();
        }
        if (bytes.size() + got > maxBytes)
            return Result<QByteArray>(
                Failure{QStringLiteral("standard input holds more than %1 bytes, the most taken")
                            .arg(maxBytes)});
        bytes.append(chunk, got);
    }
}

[[nodiscard]] PieceSource piecesOf(const std::function<TextPieces()>& make) {
    return [make](const std::function<void(QStringView)>& take) {
        TextPieces pieces = make();
        QString piece;
        while (pieces.next(piece))
            take(piece);
    };
}

[[nodiscard]] bool writeToStandardOutput(const PieceSource& text) {
    bool written = true;
    text([&written](QStringView piece) {
        const QByteArray bytes = piece.toUtf8();
        written = written && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
                                 size_t(bytes.size());
    });
    return std::fflush(stdout) == 0 && written;
}

class Run {
  public:
    Run(const TranslateOptions& options, Interruption& interruption)
        : options_(options), interruption_(interruption), settings_(settingsInForce()),
          defaults_(readDefaults(options)) {}

    // The exit status for one input.
    [[nodiscard]] int translate(const QString& input) {
        std::optional<Result<LoadedTextFile>> loaded = load(input);
        if (!loaded)
            return kInterrupted;
        if (!*loaded) {
            printDiagnostic(loaded->failure());
            return kNoTranslation;
        }
        const LoadedTextFile& file = **loaded;
        const Result<PostRequest> request =
            translationRequest(options_.route, piecesOf([&file] { return file.pieces(); }),
                               defaults_.targetIndex, defaults_.key, settings_);
        if (!request) {
            report(input, QStringLiteral("cannot send the request: ") + request.message());
            return kNoTranslation;
        }
        const Result<HttpReply> reply =
            httpPost(*request, transportFor(settings_), interruption_.wait());
        if (interruption_.happened())
            return kInterrupted;
        if (!reply) {
            report(input, QStringLiteral("translation request failed: ") + reply.message());
            return kNoTranslation;
        }
        if (reply->status != 200) {
            report(input, errorLine(reply->status));
            return kServiceRefused;
        }
        const PieceSource text =
            piecesOf([&reply] { return replyText(reply->contentType, reply->body); });
        return write(input, text);
    }

  private:
    [[nodiscard]] std::optional<Result<LoadedTextFile>> load(const QString& input) {
        if (input != QLatin1String(kStandardInput))
            return readTextFile(input, charset_, settings_.maxTextFileBytes);
        std::optional<Result<QByteArray>> bytes =
            readStandardInput(settings_.maxTextFileBytes, interruption_);
        if (!bytes)
            return std::nullopt;
        if (!*bytes)
            return Result<LoadedTextFile>(bytes->failure());
        return textFromBytes(std::move(**bytes), charset_, QStringLiteral("standard input"));
    }

    [[nodiscard]] int write(const QString& input, const PieceSource& text) {
        if (!options_.outputDir) {
            if (writeToStandardOutput(text))
                return kAllTranslated;
            report(input, QStringLiteral("cannot write the translation to standard output"));
            return kNoTranslation;
        }
        const QString path = QDir(*options_.outputDir).filePath(outputFileName(input));
        if (input != QLatin1String(kStandardInput) && QFileInfo::exists(path) &&
            QFileInfo(path).canonicalFilePath() == QFileInfo(input).canonicalFilePath()) {
            report(input, QStringLiteral("the translation would be written over its input"));
            return kNoTranslation;
        }
        const Result<bool> written = writeTextFile(path, text, TextFileStyle{.charset = "UTF-8"});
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
    const Defaults defaults_;
};

} // namespace

int translateFromCommandLine(const TranslateOptions& options) {
    if (options.outputDir && !QFileInfo(*options.outputDir).isDir()) {
        printDiagnostic(
            QStringLiteral("the output folder \"%1\" is not a folder, or does not exist")
                .arg(QDir::toNativeSeparators(*options.outputDir)));
        return kNoTranslation;
    }
    Interruption interruption;
    Run run(options, interruption);
    const int count = int(options.inputs.size());
    const bool showProgress = count > 1 && ::isatty(STDERR_FILENO);
    int status = kAllTranslated;
    for (int position = 1; position <= count; ++position) {
        if (interruption.happened())
            return kInterrupted;
        const QString& input = options.inputs[position - 1];
        if (showProgress)
            std::fprintf(stderr, "%s\n",
                         progressLine(position, count, input).toLocal8Bit().constData());
        const int outcome = run.translate(input);
        if (outcome == kInterrupted || interruption.happened())
            return kInterrupted;
        status = std::max(status, outcome);
        if (outcome != kAllTranslated && options.failFast)
            break;
    }
    return status;
}

} // namespace velunio
