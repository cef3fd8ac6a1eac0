// SPDX-License-Identifier: GPL-3.0-or-later
// What a translate button sends, and what the window shows when the service
// refuses it.
#pragma once

#include "base/result.h"
#include "service/http_post.h"
#include "service/settings.h"
#include "text/text_pieces.h"

#include <QString>

namespace velunio {

enum class Route { Direct, Marketplace };

// The target code sent for a selection of the target list. No selection
// (index -1) counts from the end and names the last variety.
[[nodiscard]] QString selectedTargetCode(int targetIndex);

// The request of `route` for the source text given by `sourceText`: the form
// with the text and one line feed, "FRE", the target code and the route's
// client key, to the route's URL; on the marketplace route with the user's
// key in its header, empty or not. Fails, without quoting the key, when the
// key cannot be sent as a header value.
[[nodiscard]] Result<PostRequest> translationRequest(Route route, const PieceSource& sourceText,
                                                     int targetIndex, const QString& marketplaceKey,
                                                     const ServiceSettings& settings);

// How the transport is to carry a request under `settings`.
[[nodiscard]] TransportSettings transportFor(const ServiceSettings& settings);

// The line shown in place of a translation when the service answers with
// another status than 200. The same in every interface language.
[[nodiscard]] QString errorLine(int status);

} // namespace velunio
