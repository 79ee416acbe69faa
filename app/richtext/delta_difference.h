#pragma once
// Comparing two documents and following a position through a change: what puts a removed embed back
// where it was after the text around it has been edited.
#include <optional>

#include "delta.h"

namespace vorlen::richtext {

// The length of a document: the characters (UTF-16 units) of its text inserts and one per embed. Other
// operations count nothing.
qint64 documentLength(const Delta& document);

// The change that turns `from` into `to`, so that from.compose(change) == to (up to the merge rule).
// Texts are compared character by character, an embed equals only an embed of the same value; text
// that stays but changes its format becomes a retain with the attribute difference. Nothing when
// either delta is not insert-only. Very different documents may get a longer change than the
// shortest one, never a wrong one.
std::optional<Delta> documentDifference(const Delta& from, const Delta& to);

// Where a position of the document before a change lies after it. Deletes before the position move it
// back (never before the deletion's start); inserts before it move it forward; an insert exactly at the
// position moves it only when insertAtPositionMoves is set.
qint64 transformDocumentOffset(const Delta& change, qint64 position, bool insertAtPositionMoves = false);

}  // namespace vorlen::richtext
