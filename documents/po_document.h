// SPDX-License-Identifier: GPL-3.0-or-later
// A gettext catalogue translated into Corsican entry by entry: which French
// texts it sends, and the catalogue written back with their translations in
// gettext's own layout, everything but the translations kept.
#pragma once

#include "base/result.h"
#include "documents/translations.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace velunio {

// Where a catalogue holds its French.
enum class PoSource {
    Detect, // a French translation by its header or its name, else refused
    Msgstr, // the translations are French, whatever the header says
    Msgid,  // the msgids are French
};

struct PoOptions {
    PoSource source = PoSource::Detect;
    // A machine translation is marked fuzzy, so that a person reviews it.
    bool markFuzzy = true;
    // What the caller adds to the failure of a catalogue whose French
    // cannot be told: how its user says where the French is.
    QString undetectedHint = {};
    // The variety written, a target index.
    int targetIndex = 0;
    // Who a new catalogue names as its last translator; gettext's
    // placeholder when empty.
    QString translator = {};
    // When the run is, for the revision date; now when not valid.
    QDateTime now = {};
};

class PoDocument {
  public:
    ~PoDocument();
    PoDocument(PoDocument&&) noexcept;
    PoDocument& operator=(PoDocument&&) noexcept;

    // Reads the catalogue at `path`, and the earlier output at `earlierOutput`
    // when one is given and exists (a file of an earlier run, perhaps
    // reviewed since), whose translations are kept and not sent again, but
    // where their French changed since. Fails on a malformed file, naming it
    // and the line; on a file whose French cannot be told, with the options'
    // hint; on plural forms that cannot be told apart; and on an earlier
    // output of another catalogue or another variety.
    [[nodiscard]] static Result<PoDocument> read(const QString& path, const PoOptions& options,
                                                 const std::optional<QString>& earlierOutput);

    // Where this catalogue's French turned out to be.
    [[nodiscard]] PoSource source() const;

    // The texts to send, in the order of their entries, without the line
    // feeds that begin or end them; a text may come more than once.
    [[nodiscard]] const QStringList& texts() const;

    // How many entries took their translation from the earlier output, and
    // send nothing.
    [[nodiscard]] int keptEntries() const;

    // What the caller should tell its user of how the catalogue was read: an
    // earlier output taken on trust.
    [[nodiscard]] const QStringList& notes() const;

    // The Corsican catalogue in UTF-8, each entry filled from `translations`
    // or left untranslated; `problems` hears of each entry kept fuzzy
    // because its translation breaks what gettext checks. Once only: the
    // document is spent after it.
    [[nodiscard]] Result<QByteArray> write(const Translations& translations,
                                           std::vector<Failure>& problems);

    // What a read catalogue is made of, known to its source file only.
    struct Parts;

  private:
    explicit PoDocument(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

} // namespace velunio
