// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitle files of any shape, SubRip or WebVTT by the first byte: what reads
// writes back whole once each cue has a translation, and what it writes
// reads again.
#include "documents/subtitles.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

using namespace velunio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const SubtitleMarkup markup = data[0] % 2 ? SubtitleMarkup::WebVtt : SubtitleMarkup::SubRip;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const Result<Subtitles> subtitles = Subtitles::read(text, markup);
    if (!subtitles)
        return 0;
    Translations same;
    for (const QString& cue : subtitles->texts()) {
        FUZZ_CHECK(!cue.trimmed().isEmpty());
        same.insert(cue, cue);
    }
    std::vector<Failure> problems;
    const std::optional<QString> written = subtitles->write(same, problems);
    FUZZ_CHECK(written.has_value());
    // Lines broken again may part differently, but the file stays one.
    FUZZ_CHECK(Subtitles::read(*written, markup).ok());
    return 0;
}
