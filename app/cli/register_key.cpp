// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/register_key.h"

#include "app/credential_wait.h"
#include "app/diagnostics.h"
#include "app/cli/exit_status.h"
#include "app/platform.h"
#include "service/http_post.h"

#include <QEventLoop>
#include <QStringDecoder>

namespace velunio {
namespace {

// The longest key taken, in bytes: a marketplace key is a few dozen
// characters, and anything far longer is something else pasted or piped in.
constexpr qsizetype kMaxKeyBytes = 1024;

[[nodiscard]] Failure notStored(const QString& why) {
    return Failure{QStringLiteral("not stored: the marketplace key ") + why};
}

// The key that `input` holds, without one final LF or CRLF. Fails, saying
// why, when it is empty, too long, not UTF-8 text, or could not be sent in
// a request's header.
[[nodiscard]] Result<QString> keyFromInput(QByteArrayView input) {
    if (input.endsWith('\n'))
        input.chop(input.endsWith("\r\n") ? 2 : 1);
    if (input.size() > kMaxKeyBytes)
        return notStored(QStringLiteral("is longer than %1 bytes").arg(kMaxKeyBytes));
    if (input.isEmpty())
        return notStored(QStringLiteral("is empty"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString key = utf8(input);
    if (utf8.hasError())
        return notStored(QStringLiteral("is not UTF-8 text"));
    // The rule of what a request can carry in its key header, said once.
    if (const Status sendable = checkHeaderValue(key); !sendable)
        return notStored(sendable.message());
    return key;
}

} // namespace

int registerKeyFromCommandLine() {
    // Room for the line end that is dropped.
    Result<QByteArray> input = QByteArray();
    {
        // Caught while the key is read only, so that the terminal gets its
        // echo back.
        platform::InterruptSignal interruption;
        input = platform::readSecretInput(QStringLiteral("Marketplace key: "), kMaxKeyBytes + 2,
                                          interruption);
        if (interruption.happened())
            return exitStatusOf(interruption.which());
    }
    if (!input) {
        printDiagnostic(QStringLiteral("cannot read the key: ") + input.message());
        return kNoTranslation;
    }
    const Result<QString> key = keyFromInput(*input);
    if (!key) {
        printDiagnostic(key.failure());
        return kWrongCommandLine;
    }
    // The store gives up by itself when silent, but for an unlock prompt,
    // which is the user's to answer.
    const Result<KeyStored> stored =
        storeAndWait(*key, [](QEventLoop& loop, const std::function<void()>&) { loop.exec(); });
    if (!stored) {
        printDiagnostic(QStringLiteral("cannot store the key in the credential store: %1")
                            .arg(stored.message()));
        return kNoTranslation;
    }
    for (const Failure& problem : stored->problems)
        printDiagnostic(problem);
    printDiagnostic(QStringLiteral("the marketplace key is stored in the credential store"));
    return kAllTranslated;
}

} // namespace velunio
