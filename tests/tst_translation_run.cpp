// SPDX-License-Identifier: GPL-3.0-or-later
// The middle of a run by tables: documents and replies in, texts sent and
// outputs out, with no service and no file.
#include "documents/translation_run.h"

#include "tests/support/po_files.h"

#include <QTest>

#include <algorithm>

using namespace velunio;
using namespace Qt::StringLiterals;

namespace {

// A document as a row gives it: "format:variety:items", the items split by
// '|' into a catalogue's entries or subtitles' cues; a plain text's is the
// text whole.
struct RowDocument {
    DocumentFormat format = DocumentFormat::Text;
    int targetIndex = 0;
    QStringList items;
};

// Splits at the first two colons, so an item may contain more of them. In "srt:2:Bonjour|Salut"
// they stand at 3 and 5, which gives the format "srt", the variety mid(4, 1) = "2" and two items.
[[nodiscard]] RowDocument rowDocumentOf(const QString& row) {
    const qsizetype first = row.indexOf(u':');
    const qsizetype second = row.indexOf(u':', first + 1);
    const QString format = row.left(first);
    const QString items = row.mid(second + 1);
    // A plain text keeps a '|' as part of its one item; if it were split, bytesOf() would write no
    // more than the first part.
    return {format == u"po"_s    ? DocumentFormat::Po
            : format == u"srt"_s ? DocumentFormat::Subtitles
            : format == u"vtt"_s ? DocumentFormat::WebVtt
                                 : DocumentFormat::Text,
            row.mid(first + 1, second - first - 1).toInt(),
            format == u"txt"_s ? QStringList{items} : items.split(u'|')};
}

// Items are put in as they are, without escaping, so one for a catalogue must hold no quote,
// backslash or line break. Cue times have a single digit for the seconds and cue i ends at i + 1,
// so a document can have at most nine cues.
[[nodiscard]] QByteArray bytesOf(const RowDocument& given) {
    QByteArray bytes;
    switch (given.format) {
    case DocumentFormat::Po:
        bytes = test::kFrenchHeader;
        // The item goes into the msgstr because documentOf() reads the source text from there. The
        // numbered msgid keeps entries with the same text apart.
        for (qsizetype i = 0; i < given.items.size(); ++i)
            bytes += "msgid \"m" + QByteArray::number(i) + "\"\nmsgstr \"" +
                     given.items[i].toUtf8() + "\"\n\n";
        return bytes;
    case DocumentFormat::Subtitles:
        for (qsizetype i = 0; i < given.items.size(); ++i)
            bytes += QByteArray::number(i + 1) + "\n00:00:0" + QByteArray::number(i) +
                     ",000 --> 00:00:0" + QByteArray::number(i + 1) + ",000\n" +
                     given.items[i].toUtf8() + "\n\n";
        return bytes;
    case DocumentFormat::WebVtt:
        bytes = "WEBVTT\n\n";
        for (qsizetype i = 0; i < given.items.size(); ++i)
            bytes += "00:0" + QByteArray::number(i) + ".000 --> 00:0" + QByteArray::number(i + 1) +
                     ".000\n" + given.items[i].toUtf8() + "\n\n";
        return bytes;
    case DocumentFormat::Text:
        break;
    }
    return given.items.first().toUtf8();
}

// A row that cannot be read is a mistake in the table, not a result to compare, so qFatal ends the
// whole program with the message.
[[nodiscard]] Document documentOf(const RowDocument& given) {
    const Result<DocumentSource> source =
        DocumentSource::read({.name = u"input"_s, .bytes = bytesOf(given)}, given.format, 1 << 20);
    if (!source)
        qFatal("%s", qPrintable(source.message()));
    Result<Document> document =
        source->document({.source = PoSource::Msgstr, .markFuzzy = false}, std::nullopt);
    if (!document)
        qFatal("%s", qPrintable(document.message()));
    return std::move(*document);
}

// An output in short: a plain text whole, the cues' lines or the
// catalogue's translations (its header's left out) joined by '|'.
[[nodiscard]] QString gist(const RowDocument& given, const TranslationRun::Output& output) {
    // The output's text has two layers: an error, then a value that may be absent. They show as
    // "(failed) ..." and "(none)", so neither can pass for an empty file.
    if (!output.text)
        return u"(failed) "_s + output.text.message();
    if (!output.text->has_value())
        return u"(none)"_s;
    const QString& text = **output.text;
    if (given.format == DocumentFormat::Text)
        return text;
    QStringList kept;
    const QStringList lines = text.split(u'\n');
    // Cue numbers, timings and blank lines are told from cue text by their looks, so a cue whose
    // text begins with a digit would be left out. The translations made up here begin with '[' or
    // '{'.
    for (const QString& line : lines) {
        // The word msgstr, the space and the opening quote make 8 characters, and chopped(1) drops
        // the closing quote. An untranslated entry leaves an empty string, which is still kept as
        // an item: "[0] Oui|" is one translated entry and one empty.
        if (given.format == DocumentFormat::Po && line.startsWith(u"msgstr \""_s))
            kept.append(line.mid(8).chopped(1));
        else if (given.format == DocumentFormat::Subtitles && !line.isEmpty() &&
                 !line.contains(u"-->"_s) && !line.front().isDigit())
            kept.append(line);
    }
    if (given.format == DocumentFormat::Po)
        kept.removeFirst();
    return kept.join(u'|');
}

// The variety comes first, as in "0 Bonjour", so one text sent for two varieties gives two
// different lines. The text is filled in last, so a '%' in it cannot be taken for a place marker.
[[nodiscard]] QString shown(const TextToSend& text) {
    return u"%1 %2"_s.arg(text.targetIndex).arg(text.text);
}

// A memory match alone shows its score, as in "memory 80".
[[nodiscard]] QString originOf(const Translation& translation) {
    switch (translation.origin) {
    case TranslationOrigin::Service:
        return u"service"_s;
    case TranslationOrigin::Unchanged:
        return u"unchanged"_s;
    case TranslationOrigin::Memory:
        break;
    }
    return u"memory %1"_s.arg(translation.score);
}

// What a run made of its documents, the service answering the texts sent
// last first, so that no output comes in order by chance.
struct Ran {
    QStringList sent;
    QStringList outputs;
    QStringList counts; // "translated/kept/failed" for each document
};

// Adds the documents, takes the texts to send, then answers them one at a time, collecting outputs
// as soon as the run releases them. An answer is "[variety] text", so an output shows which
// variety it was translated for. The failing list is matched on the text alone, so a text in it is
// refused for every variety.
[[nodiscard]] Ran ranWith(const QStringList& documents, const QStringList& failing, bool failFast,
                          const TranslationRun::Hooks& hooks = {}) {
    // An output names its document by index, in the order of the add() calls; the rows are kept so
    // that gist() can be given the format for that index.
    std::vector<RowDocument> rows;
    TranslationRun run(failFast, hooks);
    for (const QString& row : documents) {
        rows.push_back(rowDocumentOf(row));
        run.add(documentOf(rows.back()), rows.back().targetIndex);
    }
    Ran ran;
    const auto takeOutputs = [&] {
        while (const std::optional<TranslationRun::Output> output = run.nextOutput())
            ran.outputs.append(gist(rows[size_t(output->document)], *output));
    };
    std::vector<TextToSend> sent = run.textsToSend();
    std::ranges::transform(sent, std::back_inserter(ran.sent), shown);
    // Some outputs need no reply, such as a document of white space or one the lookup answered
    // whole. With nothing to send, the loop below does not run and this is the one call that takes
    // them.
    takeOutputs();
    std::ranges::reverse(sent);
    for (const TextToSend& text : sent) {
        // With failFast the run can end while texts are still unanswered; no answer is given after
        // that.
        if (run.finished())
            break;
        (void)run.answered(
            text, failing.contains(text.text)
                      ? Result<QString>(Failure{u"refused"_s})
                      : Result<QString>(u"[%1] %2"_s.arg(text.targetIndex).arg(text.text)));
        takeOutputs();
    }
    // Counts are read for every document, even one whose output a failFast run held back.
    for (int index = 0; index < int(rows.size()); ++index) {
        const TranslationRun::Counts counts = run.counts(index);
        ran.counts.append(u"%1/%2/%3"_s.arg(counts.translated).arg(counts.kept).arg(counts.failed));
    }
    return ran;
}

} // namespace

// The table slots run whole batches through ranWith(); the last two drive a TranslationRun by
// hand, to see what answered() returns and what writeFailed() changes.
class TestTranslationRun : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void textsSent_data() {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("a document's repeated text once")
            << QStringList{u"srt:0:Bonjour|Salut|Bonjour"_s}
            << QStringList{u"0 Bonjour"_s, u"0 Salut"_s};
        QTest::newRow("once across inputs of every format")
            << QStringList{u"txt:0:Bonjour"_s, u"srt:0:Salut|Bonjour"_s, u"po:0:Bonjour|Merci"_s}
            << QStringList{u"0 Bonjour"_s, u"0 Salut"_s, u"0 Merci"_s};
        QTest::newRow("once for each variety")
            << QStringList{u"srt:0:Bonjour"_s, u"srt:2:Bonjour|Salut"_s}
            << QStringList{u"0 Bonjour"_s, u"2 Bonjour"_s, u"2 Salut"_s};
        // Zut is first needed by document 0, so it leads. Document 2 needs it again for the same
        // variety, so it adds just Voilà.
        QTest::newRow("in the order the documents need them")
            << QStringList{u"txt:1:Zut"_s, u"txt:0:Alors"_s, u"po:1:Voilà|Zut"_s}
            << QStringList{u"1 Zut"_s, u"0 Alors"_s, u"1 Voilà"_s};
        QTest::newRow("white space alone goes nowhere")
            << QStringList{u"txt:0: \n\t"_s, u"po:0: |Oui"_s} << QStringList{u"0 Oui"_s};
    }
    void textsSent() {
        QFETCH(QStringList, documents);
        QTEST(ranWith(documents, {}, false).sent, "sent");
    }

    void outputs_data() {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("failFast");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("in the order of the inputs")
            << QStringList{u"txt:0:Un"_s, u"txt:0:Deux"_s} << QStringList{} << false
            << QStringList{u"[0] Un"_s, u"[0] Deux"_s} << QStringList{u"1/0/0"_s, u"1/0/0"_s};
        QTest::newRow("each variety its own translation")
            << QStringList{u"srt:0:Un|Deux"_s, u"srt:1:Un|Deux"_s} << QStringList{} << false
            << QStringList{u"[0] Un|[0] Deux"_s, u"[1] Un|[1] Deux"_s}
            << QStringList{u"2/0/0"_s, u"2/0/0"_s};
        // Three cues hold two different texts, so the count is 2, while the output has all three
        // lines.
        QTest::newRow("a repeated text counted once, written each time")
            << QStringList{u"srt:0:Oui|Oui|Non"_s} << QStringList{} << false
            << QStringList{u"[0] Oui|[0] Oui|[0] Non"_s} << QStringList{u"2/0/0"_s};
        // The middle count is for white space: the text alone gives 0/1/0, and the catalogue, with
        // one blank entry and one translated, 1/1/0.
        QTest::newRow("white space alone is its own translation")
            << QStringList{u"txt:0: \n"_s, u"po:0: |Oui"_s} << QStringList{} << false
            << QStringList{u" \n"_s, u" |[0] Oui"_s} << QStringList{u"0/1/0"_s, u"1/1/0"_s};
        QTest::newRow("subtitles with a failed text: no output")
            << QStringList{u"srt:0:Oui|Non"_s} << QStringList{u"Non"_s} << false
            << QStringList{u"(none)"_s} << QStringList{u"1/0/1"_s};
        QTest::newRow("plain text with a failed text: no output")
            << QStringList{u"txt:0:Non"_s} << QStringList{u"Non"_s} << false
            << QStringList{u"(none)"_s} << QStringList{u"0/0/1"_s};
        // A catalogue can leave an entry empty and still be written, where the subtitles above
        // with the same two texts gave no output.
        QTest::newRow("a catalogue with a failed text: written, its entry untranslated")
            << QStringList{u"po:0:Oui|Non"_s} << QStringList{u"Non"_s} << false
            << QStringList{u"[0] Oui|"_s} << QStringList{u"1/0/1"_s};
        // Non is sent once and its refusal reaches documents 0 and 1. Oui still counts as
        // translated in document 1, though that document has no output.
        QTest::newRow("a failed text fails every document that needs it")
            << QStringList{u"txt:0:Non"_s, u"srt:0:Oui|Non"_s, u"txt:0:Oui"_s}
            << QStringList{u"Non"_s} << false << QStringList{u"(none)"_s, u"(none)"_s, u"[0] Oui"_s}
            << QStringList{u"0/0/1"_s, u"1/0/1"_s, u"1/0/0"_s};
        QTest::newRow("a failed text of one variety only")
            << QStringList{u"txt:0:Non"_s, u"txt:1:Oui"_s} << QStringList{u"Non"_s} << false
            << QStringList{u"(none)"_s, u"[1] Oui"_s} << QStringList{u"0/0/1"_s, u"1/0/0"_s};
        QTest::newRow("without --fail-fast, the inputs after a failure are written")
            << QStringList{u"txt:0:Oui"_s, u"txt:0:Non"_s, u"txt:0:Encore"_s}
            << QStringList{u"Non"_s} << false
            << QStringList{u"[0] Oui"_s, u"(none)"_s, u"[0] Encore"_s}
            << QStringList{u"1/0/0"_s, u"0/0/1"_s, u"1/0/0"_s};
        // The replies come as Encore, Non, Oui. Nothing is released until Oui; then document 0 is
        // written and document 1 ends the run. Encore is counted 1/0/0 because its answer had
        // come, but it has no output.
        QTest::newRow("--fail-fast ends at the first input that failed")
            << QStringList{u"txt:0:Oui"_s, u"txt:0:Non"_s, u"txt:0:Encore"_s}
            << QStringList{u"Non"_s} << true << QStringList{u"[0] Oui"_s, u"(none)"_s}
            << QStringList{u"1/0/0"_s, u"0/0/1"_s, u"1/0/0"_s};
        QTest::newRow("--fail-fast writes the catalogue that failed, then ends")
            << QStringList{u"po:0:Oui|Non"_s, u"txt:0:Encore"_s} << QStringList{u"Non"_s} << true
            << QStringList{u"[0] Oui|"_s} << QStringList{u"1/0/1"_s, u"1/0/0"_s};
        QTest::newRow("--fail-fast with nothing failed writes all")
            << QStringList{u"txt:0:Oui"_s, u"srt:0:Non"_s} << QStringList{} << true
            << QStringList{u"[0] Oui"_s, u"[0] Non"_s} << QStringList{u"1/0/0"_s, u"1/0/0"_s};
    }
    void outputs() {
        QFETCH(QStringList, documents);
        QFETCH(QStringList, failing);
        QFETCH(bool, failFast);
        const Ran ran = ranWith(documents, failing, failFast);
        QTEST(ran.outputs, "outputs");
        QTEST(ran.counts, "counts");
    }

    // The lookup answers texts whose key it knows, as a memory would, with a
    // score; the check keeps fuzzy a translation with a '%' in it.
    void hooks_data() {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("remembered");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QStringList>("accepted");
        QTest::newRow("a text found is not sent")
            << QStringList{u"txt:0:Bonjour"_s, u"srt:0:Bonjour|Salut"_s}
            << QStringList{u"Bonjour"_s} << QStringList{} << QStringList{u"0 Salut"_s}
            << QStringList{u"{m} Bonjour"_s, u"{m} Bonjour|[0] Salut"_s}
            << QStringList{u"0 Bonjour: memory 80"_s, u"0 Salut: service"_s};
        QTest::newRow("a document all found is written before any reply")
            << QStringList{u"txt:0:Bonjour"_s, u"txt:0:Salut"_s} << QStringList{u"Bonjour"_s}
            << QStringList{} << QStringList{u"0 Salut"_s}
            << QStringList{u"{m} Bonjour"_s, u"[0] Salut"_s}
            << QStringList{u"0 Bonjour: memory 80"_s, u"0 Salut: service"_s};
        // The replies come last first, so Fini is heard before the text with the '%'. The fuzzy
        // translation is still written to the output.
        QTest::newRow("what the check keeps fuzzy is heard so")
            << QStringList{u"srt:0:%d fichiers|Fini"_s} << QStringList{} << QStringList{}
            << QStringList{u"0 %d fichiers"_s, u"0 Fini"_s}
            << QStringList{u"[0] %d fichiers|[0] Fini"_s}
            << QStringList{u"0 Fini: service"_s, u"0 %d fichiers: service, fuzzy"_s};
        QTest::newRow("a memory match goes through the check too")
            << QStringList{u"txt:0:%d fichiers"_s} << QStringList{u"%d fichiers"_s} << QStringList{}
            << QStringList{} << QStringList{u"{m} %d fichiers"_s}
            << QStringList{u"0 %d fichiers: memory 80, fuzzy"_s};
        // Oui stands four times in the documents but makes two pairs of text and variety, hence
        // two calls. Variety 1 was sent last, so it is answered and heard first.
        QTest::newRow("each text and variety heard once")
            << QStringList{u"srt:0:Oui|Oui"_s, u"txt:0:Oui"_s, u"txt:1:Oui"_s} << QStringList{}
            << QStringList{} << QStringList{u"0 Oui"_s, u"1 Oui"_s}
            << QStringList{u"[0] Oui|[0] Oui"_s, u"[0] Oui"_s, u"[1] Oui"_s}
            << QStringList{u"1 Oui: service"_s, u"0 Oui: service"_s};
        QTest::newRow("a failed text is not heard")
            << QStringList{u"srt:0:Oui|Non"_s} << QStringList{} << QStringList{u"Non"_s}
            << QStringList{u"0 Oui"_s, u"0 Non"_s} << QStringList{u"(none)"_s}
            << QStringList{u"0 Oui: service"_s};
    }
    void hooks() {
        QFETCH(QStringList, documents);
        QFETCH(QStringList, remembered);
        QFETCH(QStringList, failing);
        QStringList accepted;
        // The lambdas hold references to lists of this slot. The run that calls them lives inside
        // ranWith(), which returns before those lists go.
        const TranslationRun::Hooks hooks{
            .lookup = [&](const TextToSend& text) -> std::optional<Translation> {
                if (!remembered.contains(text.text))
                    return std::nullopt;
                return Translation(u"{m} "_s + text.text, TranslationOrigin::Memory, 80);
            },
            .check = [](const TextToSend&,
                        const Translation& translation) { return translation.text.contains(u'%'); },
            .accepted =
                [&](const TextToSend& text, const Translation& translation, bool fuzzy) {
                    accepted.append(shown(text) + u": "_s + originOf(translation) +
                                    (fuzzy ? u", fuzzy"_s : QString()));
                },
        };
        const Ran ran = ranWith(documents, failing, false, hooks);
        QTEST(ran.sent, "sent");
        QTEST(ran.outputs, "outputs");
        QTEST(accepted, "accepted");
    }

    // The documents that waited for a text, which the command line names
    // when it failed: those of its variety only, each once.
    void answeredNamesWhoWaited() {
        TranslationRun run(false);
        for (const QString& row :
             {u"txt:0:Non"_s, u"srt:0:Oui|Non|Non"_s, u"txt:1:Non"_s, u"txt:0:Oui"_s})
            run.add(documentOf(rowDocumentOf(row)), rowDocumentOf(row).targetIndex);
        // Four documents need three different pairs: Non for variety 0, Oui for 0 and Non for 1.
        QCOMPARE(run.textsToSend().size(), size_t(3));
        // Document 1 has Non in two cues but is named once. The extra brackets keep the comma
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(run.answered({u"Non"_s, 0}, Failure{u"refused"_s}), (std::vector<int>{0, 1}));
        // Document 1 is named again although Non has already failed it, since it waited for Oui as
        // well.
        QCOMPARE(run.answered({u"Oui"_s, 0}, u"Iè"_s), (std::vector<int>{1, 3}));
        QCOMPARE(run.answered({u"Non"_s, 1}, u"Nò"_s), std::vector<int>{2});
    }

    // An output its writer could not put down counts as a failure: with
    // --fail-fast, the run ends there.
    void failedWrite_data() {
        QTest::addColumn<bool>("failFast");
        QTest::addColumn<bool>("more");
        QTest::newRow("--fail-fast ends") << true << false;
        QTest::newRow("without it, the next comes") << false << true;
    }
    void failedWrite() {
        QFETCH(bool, failFast);
        TranslationRun run(failFast);
        // White space alone needs no reply, so both outputs are ready with nothing sent.
        run.add(documentOf(rowDocumentOf(u"txt:0: "_s)), 0);
        run.add(documentOf(rowDocumentOf(u"txt:0:\t"_s)), 0);
        QCOMPARE(run.textsToSend(), std::vector<TextToSend>{});
        const std::optional<TranslationRun::Output> first = run.nextOutput();
        QVERIFY(first);
        // The report has to come before the next nextOutput(), whose answer depends on it when
        // failFast is set.
        run.writeFailed(first->document);
        QTEST(run.nextOutput().has_value(), "more");
        // True either way: the run ended at the failed write, or both outputs have been taken.
        QVERIFY(run.finished());
    }
};

QTEST_GUILESS_MAIN(TestTranslationRun)
#include "tst_translation_run.moc"
