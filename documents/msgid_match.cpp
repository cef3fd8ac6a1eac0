// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/msgid_match.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velunio {

namespace {

// What msgmerge (gettext 0.21) was seen to do:
// - two msgids are as alike as 2 x their longest common subsequence of bytes
//   / the sum of their lengths in bytes, and a candidate lends only when more
//   alike than 0.6;
// - a candidate of the entry's context, or of none, counts 0.00001 more: with
//   another context, one exactly at 0.6 no longer lends, and it loses ties;
// - an msgid of 4 characters or more is compared only with the candidates
//   that share one of its 4-grams (runs of 4 characters); between equally
//   alike ones, the one holding most of its 4-grams where they occur lends,
//   then the earlier one;
// - a shorter msgid is compared with every candidate; between equally alike
//   ones, the shortest lends, then the earlier one.
constexpr double kThreshold = 0.6;
constexpr double kContextBonus = 0.00001;
constexpr size_t kGramChars = 4;

// A longer msgid, which no catalogue holds in earnest, is compared with none:
// its 4-grams and its rows of bits would take memory out of all proportion.
constexpr qsizetype kLongestCompared = 64 * 1024;
// The work of one look-up, in steps of constant time (a byte read, a 64-bit
// word of a row of the common subsequence): some hundredths of a second at
// most, whatever the texts. Catalogues as people write them need far less,
// since the likeliest candidates are compared first and a close one found
// rules most others out at a glance; past it, the unlikeliest go uncompared
// and the closest found so far lends.
constexpr qint64 kWorkLimit = qint64(1) << 24;
// Rows of the common subsequence computed between two checks that the
// candidate can still be close enough.
constexpr qsizetype kRowsPerCheck = 64;

[[nodiscard]] double likeness(qsizetype common, qsizetype total) {
    return double(2 * common) / double(total);
}

[[nodiscard]] double contextBonus(const std::optional<QByteArray>& context,
                                  const std::optional<QByteArray>& candidate) {
    return !candidate || candidate == context ? kContextBonus : 0.0;
}

[[nodiscard]] std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

[[nodiscard]] bool continuesChar(char byte) {
    return (uchar(byte) & 0xC0) == 0x80;
}

[[nodiscard]] bool startsChar(std::string_view text, size_t at) {
    return at == 0 || !continuesChar(text[at]);
}

// Calls `visit` on each 4-gram of `text`, in order, until it returns false.
template <typename Visit> void forEachGram(std::string_view text, Visit visit) {
    std::array<size_t, kGramChars + 1> starts{}; // the latest, round and round
    size_t chars = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !startsChar(text, at))
            continue;
        starts[chars % starts.size()] = at;
        if (chars >= kGramChars) {
            const size_t from = starts[(chars - kGramChars) % starts.size()];
            if (!visit(text.substr(from, at - from)))
                return;
        }
        ++chars;
    }
}

using ByteCounts = std::array<qsizetype, 256>;

[[nodiscard]] ByteCounts byteCounts(std::string_view text) {
    ByteCounts counts{};
    for (const char byte : text)
        ++counts[uchar(byte)];
    return counts;
}

// The most bytes that two texts can have in common, as their counts allow.
[[nodiscard]] qsizetype commonBound(const ByteCounts& one, const ByteCounts& other) {
    qsizetype bound = 0;
    for (size_t byte = 0; byte < one.size(); ++byte)
        bound += std::min(one[byte], other[byte]);
    return bound;
}

// The looked-up msgid's 4-grams, for what a candidate shares of them.
class GramTable {
  public:
    explicit GramTable(std::string_view text) {
        forEachGram(text, [this](std::string_view gram) {
            ++grams_[gram].occurrences;
            return true;
        });
    }

    [[nodiscard]] bool sharesAny(std::string_view other) const {
        bool shares = false;
        forEachGram(other, [this, &shares](std::string_view gram) {
            shares = grams_.contains(gram);
            return !shares;
        });
        return shares;
    }

    // How many of the 4-grams, counted where they occur in the looked-up
    // msgid, `other` holds.
    [[nodiscard]] qsizetype shared(std::string_view other) {
        ++visit_;
        qsizetype count = 0;
        forEachGram(other, [this, &count](std::string_view gram) {
            const auto found = grams_.find(gram);
            if (found != grams_.end() && found->second.lastVisit != visit_) {
                found->second.lastVisit = visit_;
                count += found->second.occurrences;
            }
            return true;
        });
        return count;
    }

  private:
    struct Gram {
        qsizetype occurrences = 0;
        qint64 lastVisit = 0;
    };
    std::unordered_map<std::string_view, Gram> grams_;
    qint64 visit_ = 0;
};

// The longest common subsequence of the looked-up msgid and others, a row of
// the table at a time, each row 1 bit for each byte of the msgid (Hyyrö's
// bit-parallel way): 64 bytes of the msgid a step.
class CommonSubsequence {
  public:
    explicit CommonSubsequence(std::string_view text) : words_((text.size() + 63) / 64) {
        quint16 masks = 1; // the first one, for the bytes it lacks, is empty
        for (const char byte : text)
            if (maskOf_[uchar(byte)] == 0)
                maskOf_[uchar(byte)] = masks++;
        masks_.assign(size_t(masks) * words_, 0);
        for (size_t at = 0; at < text.size(); ++at)
            masks_[maskOf_[uchar(text[at])] * words_ + at / 64] |= quint64(1) << (at % 64);
    }

    [[nodiscard]] qint64 words() const { return qint64(words_); }

    // Its length with `other`, charged to `work`; none as soon as it cannot
    // reach `needed`.
    [[nodiscard]] std::optional<qsizetype> length(std::string_view other, qsizetype needed,
                                                  qint64& work) const {
        // A bit still set is a byte of the msgid left out of the subsequence;
        // those past its end, in the last word, stay set.
        std::vector<quint64> row(words_, ~quint64(0));
        const auto common = [&] {
            qsizetype set = 0;
            for (const quint64 word : row)
                set += std::popcount(word);
            return qsizetype(64 * words_) - set;
        };
        const qsizetype rows = qsizetype(other.size());
        for (qsizetype done = 0; done < rows;) {
            const qsizetype until = std::min(rows, done + kRowsPerCheck);
            work -= words() * (until - done);
            for (; done < until; ++done)
                step(row, uchar(other[size_t(done)]));
            if (common() + (rows - done) < needed)
                return std::nullopt;
        }
        return common();
    }

  private:
    void step(std::vector<quint64>& row, uchar byte) const {
        const quint64* match = masks_.data() + maskOf_[byte] * words_;
        quint64 carry = 0;
        for (size_t word = 0; word < words_; ++word) {
            const quint64 bits = row[word];
            const quint64 matched = bits & match[word];
            const quint64 sum = bits + matched;
            const quint64 carried = sum + carry;
            carry = quint64(sum < bits) | quint64(carried < sum);
            row[word] = carried | (bits & ~match[word]);
        }
    }

    size_t words_;
    std::array<quint16, 256> maskOf_{};
    std::vector<quint64> masks_;
};

// The fewest common bytes, up to `bound`, that make a candidate as alike as
// `best` and more alike than the threshold.
[[nodiscard]] std::optional<qsizetype> fewestCommon(double best, double bonus, qsizetype total,
                                                    qsizetype bound) {
    const auto enough = [&](qsizetype common) {
        const double value = likeness(common, total) + bonus;
        return value >= best && value > kThreshold;
    };
    // Rounding leaves the estimate a step or two off at most.
    qsizetype common = std::max<qsizetype>(0, qsizetype((best - bonus) * double(total) / 2) - 2);
    while (common > 0 && enough(common - 1))
        --common;
    while (common <= bound && !enough(common))
        ++common;
    if (common > bound)
        return std::nullopt;
    return common;
}

struct Contender {
    size_t index;
    qsizetype bound; // on its common bytes with the looked-up msgid
    double ceiling;  // on its likeness
};

// The candidates that the cheap bounds leave in, the most promising first.
[[nodiscard]] std::vector<Contender> contenders(const std::optional<QByteArray>& context,
                                                std::string_view text,
                                                const std::vector<MsgidCandidate>& candidates,
                                                qint64& work) {
    const qsizetype length = qsizetype(text.size());
    const ByteCounts counts = byteCounts(text);
    std::vector<Contender> found;
    for (size_t index = 0; index < candidates.size(); ++index) {
        const QByteArray& other = candidates[index].msgid;
        if (other.isEmpty() || other.size() > kLongestCompared)
            continue;
        const qsizetype total = length + other.size();
        const double bonus = contextBonus(context, candidates[index].context);
        if (likeness(std::min(length, other.size()), total) + bonus <= kThreshold)
            continue;
        work -= other.size() + qsizetype(counts.size());
        if (work < 0)
            break;
        const qsizetype bound = commonBound(counts, byteCounts(viewOf(other)));
        const double ceiling = likeness(bound, total) + bonus;
        if (ceiling > kThreshold)
            found.push_back({index, bound, ceiling});
    }
    std::stable_sort(found.begin(), found.end(), [](const Contender& one, const Contender& other) {
        return one.ceiling > other.ceiling;
    });
    return found;
}

[[nodiscard]] size_t charCount(std::string_view text) {
    size_t chars = 0;
    for (size_t at = 0; at < text.size(); ++at)
        chars += startsChar(text, at) ? 1 : 0;
    return chars;
}

} // namespace

std::optional<size_t> closestEarlierEntry(const std::optional<QByteArray>& context,
                                          const QByteArray& msgid,
                                          const std::vector<MsgidCandidate>& candidates) {
    const std::string_view text = viewOf(msgid);
    const qsizetype length = msgid.size();
    if (length == 0 || length > kLongestCompared)
        return std::nullopt;
    qint64 work = kWorkLimit - length;
    const std::vector<Contender> inTheRunning = contenders(context, text, candidates, work);

    std::optional<GramTable> grams;
    if (charCount(text) >= kGramChars)
        grams.emplace(text);
    std::optional<CommonSubsequence> subsequence;
    double best = kThreshold;
    std::vector<size_t> leaders; // as alike as the best
    for (const Contender& contender : inTheRunning) {
        if (contender.ceiling < best)
            break;
        const MsgidCandidate& candidate = candidates[contender.index];
        const std::string_view other = viewOf(candidate.msgid);
        work -= qint64(other.size());
        if (work < 0)
            break;
        if (grams && !grams->sharesAny(other))
            continue;
        const qsizetype total = length + qsizetype(other.size());
        const double bonus = contextBonus(context, candidate.context);
        const std::optional<qsizetype> needed = fewestCommon(best, bonus, total, contender.bound);
        if (!needed)
            continue;
        if (!subsequence)
            subsequence.emplace(text);
        if (work < subsequence->words() * qint64(other.size()))
            break;
        const std::optional<qsizetype> common = subsequence->length(other, *needed, work);
        if (!common)
            continue;
        const double value = likeness(*common, total) + bonus;
        if (value > best) {
            best = value;
            leaders.clear();
        }
        leaders.push_back(contender.index);
    }
    if (leaders.size() <= 1)
        return leaders.empty() ? std::nullopt : std::optional(leaders.front());
    // Each leader's comparison above cost more than counting its 4-grams.
    std::vector<std::pair<qsizetype, size_t>> ranked; // the lowest lends
    for (const size_t index : leaders) {
        const std::string_view other = viewOf(candidates[index].msgid);
        ranked.emplace_back(grams ? -grams->shared(other) : qsizetype(other.size()), index);
    }
    return std::min_element(ranked.begin(), ranked.end())->second;
}

} // namespace velunio
