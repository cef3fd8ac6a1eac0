// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/translation.h"

#include "service/reply_decoding.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace velunio {

TextPieces TranslationReply::text() const {
    return replyText(contentType, body);
}

QString TranslationReply::serviceWords() const {
    TextPieces pieces = text();
    QString words = joinedPieces(pieces);
    const QJsonDocument json = QJsonDocument::fromJson(words.toUtf8());
    if (const QJsonValue message = json.object().value(u"message"); message.isString())
        words = message.toString();
    // A line break, an escape sequence or a change of direction from the
    // service must not reach the user's terminal.
    for (QChar& c : words) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    }
    words = words.simplified();
    if (words.size() > kMaxServiceWords) {
        qsizetype kept = kMaxServiceWords - 1;
        if (words.at(kept - 1).isHighSurrogate())
            --kept; // not half a character
        words = words.left(kept) + QChar(0x2026);
    }
    return words;
}

struct PendingTranslation::State {
    TranslationDone done;
    PendingPost post;
    bool over = false;

    void finish(Result<TranslationReply> outcome, NoReply why = NoReply::Other) {
        if (over)
            return;
        over = true;
        const TranslationDone taken = std::move(done);
        taken(std::move(outcome), why);
    }
};

void PendingTranslation::cancel() {
    if (!state_ || state_->over)
        return;
    // A request on its way answers through its own cancel; a job whose
    // request could not be built answers here, its failure still waiting
    // for the event loop.
    state_->post.cancel();
    state_->finish(Failure{QStringLiteral("cancelled")});
}

PendingTranslation startTranslation(const TranslationJob& job, const ServiceSettings& settings,
                                    TranslationDone done) {
    PendingTranslation pending;
    pending.state_ = std::make_shared<PendingTranslation::State>();
    pending.state_->done = std::move(done);
    Result<PostRequest> request = translationRequest(job.route, job.sourceText, job.targetIndex,
                                                     job.marketplaceKey, settings);
    if (!request) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [keep = pending.state_, failure = request.failure()] { keep->finish(failure); },
            Qt::QueuedConnection);
        return pending;
    }
    // The answer keeps the state until it has been given, whether or not the
    // caller keeps its handle.
    pending.state_->post = startPost(
        std::move(*request), transportFor(settings),
        [keep = pending.state_](Result<HttpReply> reply, NoReply why) {
            if (!reply)
                return keep->finish(reply.failure(), why);
            keep->finish(TranslationReply{reply->status, std::move(reply->contentType),
                                          std::move(reply->body), std::move(reply->retryAfter)});
        });
    return pending;
}

} // namespace velunio
