#pragma once
// The proof that ties the clipboard to one copy made in this run: what an editor remembers of its last
// copy, the comments the copied HTML carries, and their reading back.
#include <QString>
#include <optional>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::clipboard {

inline constexpr qint64 kStrongProofLifetimeMs = 300000;
inline constexpr qint64 kLegacyGrantLifetimeMs = 10000;
inline constexpr char kInternalMarker[] = "<!--vor_len-quill-internal-->";
inline constexpr char kOlderInternalMarker[] = "<!--gen-quill-internal-->";
inline constexpr char kProofCommentStart[] = "<!--vor_len-quill-proof-v1:";

struct ClipboardProof {
  QString ticket;
  qint64 issuedAtMs = 0;
  QString digest;
  bool operator==(const ClipboardProof&) const = default;
};

enum class LegacyCompatMode { requiresInternalHtmlMarker, allowMissingHtml };

struct IssuedClipboardProof {
  QString ticket;
  qint64 issuedAtMs = 0;
  QString digest;
  qint64 expiresAtMs = 0;
  QString normalizedText;
  std::optional<LegacyCompatMode> legacyMode;

  ClipboardProof proof() const { return {ticket, issuedAtMs, digest}; }
};

struct ClipboardProofState {
  std::optional<IssuedClipboardProof> lastIssued;
  std::optional<IssuedClipboardProof> legacyGrant;
  bool legacyGrantUsed = false;
};

// The controller's proof state, created on first use; it goes with the controller.
ClipboardProofState& clipboardProofStateOf(editor::RichTextController* controller);

// A fresh strong proof of the plain text, stored as the controller's last issued one.
IssuedClipboardProof issueClipboardProof(editor::RichTextController* controller, const QString& plainText);
// A second proof with its own ticket and the short lifetime, stored as the controller's unused grant.
void recordLegacyClipboardGrant(editor::RichTextController* controller, LegacyCompatMode mode,
                                const QString& plainText);

// "<!--vor_len-quill-proof-v1:ticket=…&issuedAtMs=…&digest=…-->", each value form-encoded.
QString proofComment(const ClipboardProof& proof);
// The HTML with the proof comment and the internal marker in front, each only when the HTML has none.
QString buildClipboardHtmlDocument(const QString& html, const ClipboardProof& proof);
// Either internal marker.
bool hasInternalClipboardMarker(const QString& html);
// The first proof comment whose body reads as a proof.
std::optional<ClipboardProof> findClipboardProof(const QString& html);
// The HTML without its markers and proof comments.
QString withoutClipboardComments(const QString& html);

// Query components: letters, digits and - . _ ~ stay, a space is "+", other UTF-8 bytes are %XX.
QString formEncode(const QString& text);
QString formDecode(const QString& text);

}  // namespace vorlen::richtext::clipboard
