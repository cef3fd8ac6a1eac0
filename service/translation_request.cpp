// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/translation_request.h"

#include "lang/codes.h"
#include "service/form_encoding.h"

#include <string_view>

namespace velunio {

// Turns a text, a selection and the settings into a ready POST request, and supplies the transport
// limits and the error line that go with it. The route decides the URL, the client key and whether
// a key header is added. A negative index selects entry kTargetCount - 1, so no selection still
// yields a valid code.
QString selectedTargetCode(int targetIndex) {
    const std::string_view code = targetCode(targetIndex >= 0 ? targetIndex : kTargetCount - 1);
    return QString::fromLatin1(code.data(), qsizetype(code.size()));
}

Result<PostRequest> translationRequest(Route route, const PieceSource& sourceText, int targetIndex,
                                       const QString& marketplaceKey,
                                       const ServiceSettings& settings) {
    const bool marketplace = route == Route::Marketplace;
    PostRequest request;
    request.url = QUrl(marketplace ? settings.sRapidapiUrl : settings.sApiUrl);
    if (marketplace) {
        // Checked before the source is read, so an unusable key costs no encoding. The message
        // names the problem, not the key.
        if (const Status usable = checkHeaderValue(marketplaceKey); !usable)
            return Failure{QStringLiteral("not sent: the marketplace key ") + usable.message()};
        request.originHeaderName = "X-Rapidapi-Key";
        // An empty key is still a value, sent as an empty header.
        request.originHeaderValue =
            marketplaceKey.isEmpty() ? QByteArray("") : marketplaceKey.toLatin1();
    }
    TranslationForm form;
    // Pieces go into the form one by one in the order given, so the text need not be joined first.
    sourceText([&form](QStringView piece) { form.appendText(piece); });
    request.body =
        std::move(form).finish(selectedTargetCode(targetIndex),
                               marketplace ? settings.sRapidapiClientKey : settings.sApiClientKey);
    return request;
}

TransportSettings transportFor(const ServiceSettings& settings) {
    // Only these three settings concern the transport; URLs and client keys are already in the
    // request.
    return {.caBundle = settings.caBundle,
            .timeoutSeconds = settings.timeoutSeconds,
            .maxReplyBytes = settings.maxReplyBytes};
}

QString errorLine(int status) {
    return QStringLiteral("Error: API POST request unsuccessful, status code: ") +
           QString::number(status);
}

} // namespace velunio
