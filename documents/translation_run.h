// SPDX-License-Identifier: GPL-3.0-or-later
// The middle of a translation run, between the inputs read and the outputs
// written: which texts go to the service, each once for each variety, what
// becomes of the replies, and which outputs are ready to write, in the order
// of their documents. It sends, reads and writes nothing itself.
#pragma once

#include "base/result.h"
#include "documents/document.h"
#include "documents/translations.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velunio {

// A text to translate into one variety.
struct TextToSend {
    QString text;
    int targetIndex = 0;
    bool operator==(const TextToSend&) const = default;
};

class TranslationRun {
  public:
    // Asked for each text before it is sent: a translation found elsewhere
    // (a memory), or none to send the text.
    using Lookup = std::function<std::optional<Translation>(const TextToSend& text)>;
    // What a translation goes through before it counts: whether it must stay
    // fuzzy for a person to review.
    using Check = std::function<bool(const TextToSend& text, const Translation& translation)>;
    // Hears each translation that counts, once for each text and variety,
    // with whether the check kept it fuzzy.
    using Accepted =
        std::function<void(const TextToSend& text, const Translation& translation, bool fuzzy)>;

    // Each may be empty: then nothing is found, nothing is kept fuzzy and
    // nobody hears.
    struct Hooks {
        Lookup lookup;
        Check check;
        Accepted accepted;
    };

    // What became of one document's texts: each distinct text counts once.
    struct Counts {
        int translated = 0;
        int kept = 0; // by an earlier output, or white space alone
        int failed = 0;
    };

    // A document whose texts are all in, as it is to be written.
    struct Output {
        int document = 0;
        // None when it is not written: subtitles or a plain text missing a
        // translation. A failure when its writer failed.
        Result<std::optional<QString>> text;
        std::vector<Failure> problems; // said, but written all the same
    };

    // With `failFast`, the outputs end at the first document that failed.
    explicit TranslationRun(bool failFast, Hooks hooks = {});

    // Takes `document`, into `targetIndex`, after those taken before: its
    // index, which its output and the answers name.
    int add(Document document, int targetIndex);

    [[nodiscard]] const Document& document(int index) const;
    [[nodiscard]] Counts counts(int index) const;

    // Each distinct text of each variety once, in the order the documents
    // need them, but for white space alone, its own translation, and what
    // the lookup found. Once, after the last add().
    [[nodiscard]] std::vector<TextToSend> textsToSend();

    // The service's reply to `text`, or why there is none: the documents that
    // waited for it, which have failed when there is none.
    std::vector<int> answered(const TextToSend& text, const Result<QString>& reply);

    // The next document, in the order taken, once its texts are all in; none
    // while it waits, and once finished().
    [[nodiscard]] std::optional<Output> nextOutput();

    // The output of `index` could not be written: the document has failed.
    void writeFailed(int index);

    // Whether every output has been given, or failFast ended them at a
    // document that failed.
    [[nodiscard]] bool finished() const;

  private:
    struct Entry {
        Document document;
        int targetIndex = 0;
        int waitingFor = 0; // texts still on their way
        int waited = 0;     // distinct texts it needed a translation of
        Counts counts = {};
        bool failed = false;
    };
    // By variety: the translations in, and the documents that wait for each
    // text on its way.
    struct Variety {
        Translations translations;
        QHash<QString, QList<int>> waiting;
    };

    void accept(const TextToSend& text, const Translation& translation);

    const bool failFast_;
    const Hooks hooks_;
    std::vector<Entry> entries_;
    std::map<int, Variety> varieties_;
    size_t next_ = 0; // the documents before it have their outputs given
};

} // namespace velunio
