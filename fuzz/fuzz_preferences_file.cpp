// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences reader on any bytes; and what the writer makes of any three
// codes it can hold reads back as they were.
#include "fuzz/fuzz_check.h"
#include "prefs/preferences_file.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace velunio;

namespace {

[[nodiscard]] QString fallback(const PreferenceKey& key) {
    return QString::fromUtf8(key.fallback.data(), qsizetype(key.fallback.size()));
}

// A value the writer can hold: one line, no blanks around it.
[[nodiscard]] bool writable(const QString& value) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return !value.contains(u'\n') && !value.contains(u'\r') &&
           (value.isEmpty() || (!blank(value.front()) && !blank(value.back())));
}

void checkReadsBack(const PreferencesToWrite& written) {
    if (!writable(written.interfaceLanguage) || !writable(written.writingMode) ||
        !writable(written.targetLanguage))
        return;
    for (const QByteArrayView lineEnd : {QByteArrayView("\n"), QByteArrayView("\r\n")}) {
        const Result<PreferenceValues> read = readPreferences(writePreferences(written, lineEnd));
        FUZZ_CHECK(read.ok());
        FUZZ_CHECK(read->interfaceLanguage == written.interfaceLanguage);
        FUZZ_CHECK(read->writingMode == written.writingMode);
        FUZZ_CHECK(read->targetLanguage == written.targetLanguage);
        FUZZ_CHECK(!read->rapidapiKey);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));

    const Result<PreferenceValues> read = readPreferences(bytes);
    if (!read) {
        // A message names lines and keys in plain ASCII and never quotes the
        // file, which may hold the marketplace key; a quote of random bytes
        // would bring other characters along.
        FUZZ_CHECK(!read.message().isEmpty());
        for (const QChar c : read.message())
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x7F);
    } else {
        // What was read, written back, reads the same.
        checkReadsBack({read->interfaceLanguage.value_or(fallback(kInterfaceLanguageKey)),
                        read->writingMode.value_or(fallback(kWritingModeKey)),
                        read->targetLanguage.value_or(fallback(kTargetLanguageKey))});
    }

    // The input itself as three values, split at NUL bytes: '%' and '=' and
    // brackets in them must come back as they went.
    if (!bytes.isValidUtf8())
        return 0;
    const QList<QString> parts = QString::fromUtf8(bytes).split(QChar(0));
    if (parts.size() >= 3)
        checkReadsBack({parts[0], parts[1], parts[2]});
    return 0;
}
