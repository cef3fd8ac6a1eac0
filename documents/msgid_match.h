// SPDX-License-Identifier: GPL-3.0-or-later
// The earlier entry whose translation gettext's `msgmerge` would carry, marked
// fuzzy, to an entry whose msgid changed a little since the last run.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

namespace velunio {

// An earlier entry that may lend its translation: its context (none is not
// the same as empty) and msgid, in UTF-8. msgmerge lends from every earlier
// entry whose first form of translation is not empty, fuzzy and obsolete ones
// too, and from one that an exact match uses as well.
struct MsgidCandidate {
    std::optional<QByteArray> context;
    QByteArray msgid;
};

// The candidate whose translation msgmerge would carry across to an entry of
// `context` and `msgid` that has no exact match: its index in `candidates`,
// or none when none is close enough. Its work is bounded whatever the texts:
// an msgid past 64 KiB is compared with none, and past some hundredths of a
// second the closest candidate compared so far lends.
[[nodiscard]] std::optional<size_t>
closestEarlierEntry(const std::optional<QByteArray>& context, const QByteArray& msgid,
                    const std::vector<MsgidCandidate>& candidates);

} // namespace velunio
