// SPDX-License-Identifier: GPL-3.0-or-later
// A gettext catalogue translated into Corsican entry by entry: which French
// texts it sends, and the catalogue written back with their translations in
// gettext's own layout, everything but the translations kept.
#pragma once

#include "base/result.h"
#include "documents/translations.h"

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
};

class PoDocument {
  public:
    ~PoDocument();
    PoDocument(PoDocument&&) noexcept;
    PoDocument& operator=(PoDocument&&) noexcept;

    // Reads the catalogue at `path`, and the earlier output at `earlierOutput`
    // when one is given and exists (a file of an earlier run, perhaps
    // reviewed since), whose translations are kept and not sent again.
    // Fails on a malformed file, naming it and the line, and on a file whose
    // French cannot be told, with the options' hint.
    [[nodiscard]] static Result<PoDocument> read(const QString& path, const PoOptions& options,
                                                 const std::optional<QString>& earlierOutput);

    // The file name of the Corsican catalogue made from the one named
    // `inputName` when its French is in `source`: "co.po" for a file named
    // after its language or a template, else the same name.
    [[nodiscard]] static QString outputName(const QString& inputName, PoSource source);

    // Where this catalogue's French turned out to be.
    [[nodiscard]] PoSource source() const;

    // The texts to send, in the order of their entries, without the line
    // feeds that begin or end them; a text may come more than once.
    [[nodiscard]] const QStringList& texts() const;

    // How many entries took their translation from the earlier output, and
    // send nothing.
    [[nodiscard]] int keptEntries() const;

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
