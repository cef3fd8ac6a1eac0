// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that Qt's line layout finds hard, shown in the translation area as a
// reply is (from its bytes) and in the source area as Load to source shows
// a file once it is chosen (read from the file, its charset found), against
// the same characters in lines of 80: a text of one long line, a million combining
// marks on one letter, and bidirectional text thick with embedding
// controls. Each shows, for the first kind, the time from the text's bytes
// to it being on screen and the longest time the event loop was held
// meanwhile (the longest gap between the ticks of a 5 ms timer).
//
//   bench_long_lines FOLDER ROUNDS
//
// The files are written in FOLDER.
// One line of JSON per text and area, with medians over the rounds.
#include "app/window/text_area.h"
#include "bench_support.h"
#include "text/text_file_io.h"
#include "text/text_pieces.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace velunio;
using namespace velunio::bench;

namespace {

constexpr qsizetype kLineLength = 80;

struct Sample {
    const char* name;
    QString text;
};

[[nodiscard]] QString repeated(QStringView unit, qsizetype length) {
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += unit.first(std::min(unit.size(), length - text.size()));
    return text;
}

[[nodiscard]] std::vector<Sample> samples() {
    constexpr qsizetype kFourMib = qsizetype(4) << 20;
    QString marks(1'000'001, QChar(0x0301)); // a combining acute accent
    marks[0] = u'e';
    return {
        {"letters, no space, 4 MiB", repeated(u"abcdefghijklmnopqrstuvwxyz", kFourMib)},
        {"letters, no space, 60 MB", repeated(u"abcdefghijklmnopqrstuvwxyz", 60'000'000)},
        {"words, 4 MiB",
         repeated(u"Le village s\u2019\u00e9tend au pied de la montagne. ", kFourMib)},
        {"a million combining marks", marks},
        // Embeddings, overrides and isolates, opened and closed, about
        // Hebrew and Latin letters.
        {"bidi controls, 1.2 M characters",
         repeated(u"\u202b\u05e9\u05dc\u05d5\u05dd\u202c\u202dabc\u202c\u2067\u05d0\u05d1\u2069",
                  1'200'000)},
    };
}

[[nodiscard]] QString inLines(const QString& text) {
    QString lines;
    lines.reserve(text.size() + text.size() / kLineLength + 1);
    for (qsizetype at = 0; at < text.size(); at += kLineLength) {
        if (at > 0)
            lines += u'\n';
        lines += QStringView(text).sliced(at, std::min(kLineLength, text.size() - at));
    }
    return lines;
}

struct Timing {
    double ms = 0;
    double longestHoldMs = 0;
};

// Shows in `area` the text that `pieces` gives, from the moment that
// `pieces` is called; the time it takes is the time to its text on screen.
Timing show(QPlainTextEdit* area, const std::function<TextPieces()>& pieces) {
    area->clear();
    showNow();
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });
    ticks.start(5);
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    TextPieces text = pieces();
    setAreaText(area, text);
    showNow();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    return {ms, longest};
}

// The text as a reply brings it.
[[nodiscard]] std::function<TextPieces()> asReply(const QByteArray& bytes) {
    return [&bytes] { return TextPieces(bytes, "UTF-8", InvalidBytes::Replace); };
}

// The text of a file, read as Load to source reads it.
[[nodiscard]] std::function<TextPieces()> asFile(const QString& path, const QByteArray& bytes,
                                                 std::optional<LoadedTextFile>& file) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        fail("the text file could not be written");
    return [path, &file] {
        Result<LoadedTextFile> read = readTextFile(path, "UTF-8", qint64(1) << 30);
        if (!read)
            fail("the text file could not be read");
        file.emplace(std::move(*read));
        return file->pieces();
    };
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_long_lines FOLDER ROUNDS\n");
        return 2;
    }
    const QDir folder(args[1]);
    const int rounds = args[2].toInt();
    App app;
    showWindow(app);
    for (const Sample& sample : samples()) {
        const QByteArray oneLine = sample.text.toUtf8();
        const QByteArray lines = inLines(sample.text).toUtf8();
        std::optional<LoadedTextFile> file; // the pieces read from it
        const std::pair<const char*, QPlainTextEdit*> areas[] = {{"reply", app.w.dest},
                                                                 {"file", app.w.input}};
        for (auto [as, area] : areas) {
            const bool isFile = area == app.w.input;
            const auto oneLineText =
                isFile ? asFile(folder.filePath(QStringLiteral("one-line.txt")), oneLine, file)
                       : asReply(oneLine);
            const auto linesText =
                isFile ? asFile(folder.filePath(QStringLiteral("lines.txt")), lines, file)
                       : asReply(lines);
            std::vector<Timing> asIs, asLines;
            for (int round = 0; round < rounds; ++round) {
                asIs.push_back(show(area, oneLineText));
                if (areaText(area) != sample.text)
                    fail("the text read back is not the text shown");
                asLines.push_back(show(area, linesText));
            }
            std::printf("{\"text\": \"%s\", \"as\": \"%s\", \"characters\": %lld, \"ms\": %.1f, "
                        "\"longest_hold_ms\": %.1f, \"lines_ms\": %.1f, "
                        "\"lines_longest_hold_ms\": %.1f, \"rounds\": %d}\n",
                        sample.name, as, static_cast<long long>(sample.text.size()),
                        medianOf(asIs, &Timing::ms), medianOf(asIs, &Timing::longestHoldMs),
                        medianOf(asLines, &Timing::ms), medianOf(asLines, &Timing::longestHoldMs),
                        rounds);
            std::fflush(stdout);
            area->clear();
        }
    }
    return 0;
}
