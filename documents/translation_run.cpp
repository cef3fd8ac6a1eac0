// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/translation_run.h"

#include <QSet>

namespace velunio {

// Works out which texts of a set of documents need a translation, hands each translation that
// comes in to the documents waiting for it, and gives the outputs in the order the documents were
// added. Documents are added first, then one pass collects the texts, then each answer lowers the
// open count of the documents that wait for it; a document whose count is zero can be written.
// Documents with the same target index share translations and waiting lists, so a text that two of
// them need is sent once.
TranslationRun::TranslationRun(bool failFast, Hooks hooks)
    : failFast_(failFast), hooks_(std::move(hooks)) {}

int TranslationRun::add(Document document, int targetIndex) {
    entries_.push_back({.document = std::move(document), .targetIndex = targetIndex});
    return int(entries_.size()) - 1;
}

const Document& TranslationRun::document(int index) const {
    return entries_[size_t(index)].document;
}

// Five texts waited for and three translated give two failed, whether those two were refused or
// are still on their way.
TranslationRun::Counts TranslationRun::counts(int index) const {
    const Entry& entry = entries_[size_t(index)];
    Counts counts = entry.counts;
    // What never came back failed too: the run ended before.
    counts.failed = entry.waited - counts.translated;
    return counts;
}

std::vector<TextToSend> TranslationRun::textsToSend() {
    std::vector<TextToSend> toSend;
    for (int index = 0; index < int(entries_.size()); ++index) {
        Entry& entry = entries_[size_t(index)];
        // A reference into a std::map stays valid while accept() looks up the same map below.
        Variety& variety = varieties_[entry.targetIndex];
        entry.counts.kept = entry.document.keptEntries();
        QSet<QString> seen;
        for (const QString& text : entry.document.texts()) {
            if (seen.contains(text))
                continue;
            seen.insert(text);
            if (text.trimmed().isEmpty()) {
                variety.translations.insert(text, {text, TranslationOrigin::Unchanged});
                ++entry.counts.kept;
                continue;
            }
            ++entry.waited;
            if (variety.translations.contains(text)) {
                ++entry.counts.translated;
                continue;
            }
            auto waiting = variety.waiting.find(text);
            if (waiting == variety.waiting.end()) {
                const TextToSend sent{text, entry.targetIndex};
                if (std::optional<Translation> found =
                        hooks_.lookup ? hooks_.lookup(sent) : std::nullopt) {
                    accept(sent, *found);
                    ++entry.counts.translated;
                    continue;
                }
                waiting = variety.waiting.insert(text, {});
                toSend.push_back(sent);
            }
            // Repeats within a document were skipped above, so its index stands once in this list
            // and answered() lowers waitingFor once for the text.
            waiting->append(index);
            ++entry.waitingFor;
        }
    }
    return toSend;
}

void TranslationRun::accept(const TextToSend& text, const Translation& translation) {
    const bool fuzzy = hooks_.check && hooks_.check(text, translation);
    varieties_[text.targetIndex].translations.insert(text.text, translation);
    if (hooks_.accepted)
        hooks_.accepted(text, translation, fuzzy);
}

std::vector<int> TranslationRun::answered(const TextToSend& text, const Result<QString>& reply) {
    if (reply)
        accept(text, Translation(*reply));
    // take() removes the list as it reads it, so a second answer to the same text lowers no count
    // again.
    const QList<int> waiting = varieties_[text.targetIndex].waiting.take(text.text);
    for (const int index : waiting) {
        Entry& entry = entries_[size_t(index)];
        --entry.waitingFor;
        if (reply)
            ++entry.counts.translated;
        else
            entry.failed = true;
    }
    return {waiting.begin(), waiting.end()};
}

std::optional<TranslationRun::Output> TranslationRun::nextOutput() {
    // A document still waiting holds back those after it, even complete ones, which keeps the
    // order.
    if (finished() || entries_[next_].waitingFor > 0)
        return std::nullopt;
    const int index = int(next_++);
    Entry& entry = entries_[size_t(index)];
    std::vector<Failure> problems;
    Result<std::optional<QString>> text =
        entry.document.write(varieties_[entry.targetIndex].translations, problems);
    if (!text)
        entry.failed = true;
    return Output{index, std::move(text), std::move(problems)};
}

void TranslationRun::writeFailed(int index) {
    entries_[size_t(index)].failed = true;
}

bool TranslationRun::finished() const {
    // The document before next_ is the one given last, so a writeFailed() for it has to come
    // before the next nextOutput() for failFast to stop there.
    return next_ == entries_.size() || (failFast_ && next_ > 0 && entries_[next_ - 1].failed);
}

} // namespace velunio
