// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitle files of any shape: what reads writes back whole once each cue has
// a translation, and what it writes reads again to the same cues.
#include "documents/subtitles.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

using namespace velunio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<Subtitles> subtitles = Subtitles::read(text);
    if (!subtitles)
        return 0;
    Translations same;
    for (const QString& cue : subtitles->texts()) {
        FUZZ_CHECK(!cue.trimmed().isEmpty());
        same.insert(cue, cue);
    }
    const std::optional<QString> written = subtitles->write(same);
    FUZZ_CHECK(written.has_value());
    const Result<Subtitles> again = Subtitles::read(*written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->texts().size() == subtitles->texts().size());
    return 0;
}
