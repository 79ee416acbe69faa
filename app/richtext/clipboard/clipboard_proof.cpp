/*
 * Issues time-limited proofs for copied text, writes them into clipboard HTML as a comment and
 * reads them back. issueClipboardProof keeps the latest proof in the state of its controller,
 * buildClipboardHtmlDocument puts a proof's ticket, issue time and digest into the HTML, and
 * findClipboardProof gets them out again. Reading checks only the form: comparing a proof with the
 * recorded one, and with its expiry, is up to the caller.
 */
#include "richtext/clipboard/clipboard_proof.h"

#include <QRegularExpression>
#include <QUrl>

#include "richtext/clipboard/clipboard_text.h"
#include "richtext/clipboard/controller_registry.h"

namespace vorlen::richtext::clipboard {

namespace {

ControllerRegistry<ClipboardProofState>& proofStates() {
  static ControllerRegistry<ClipboardProofState> registry("quillClipboardProofState");
  return registry;
}

// The lazy group stops at the first "-->", so two proof comments in one document give two matches.
// The dot has to match line breaks too, or a body broken over lines would be missed.
const QRegularExpression& proofPattern() {
  static const QRegularExpression pattern(
      QRegularExpression::escape(QString::fromLatin1(kProofCommentStart)) + QStringLiteral("(.*?)-->"),
      QRegularExpression::DotMatchesEverythingOption);
  return pattern;
}

IssuedClipboardProof issued(const QString& plainText, qint64 lifetimeMs) {
  IssuedClipboardProof proof;
  proof.ticket = newClipboardTicket();
  proof.issuedAtMs = clipboardNowMs();
  proof.expiresAtMs = proof.issuedAtMs + lifetimeMs;
  proof.normalizedText = normalizeClipboardText(plainText);
  proof.digest = clipboardDigest(plainText);
  return proof;
}

std::optional<ClipboardProof> proofOfBody(const QString& body) {
  ClipboardProof proof;
  bool issuedAt = false;
  // Pairs can come in any order and unknown names are ignored; when a name is repeated, the last
  // value counts.
  for (const QString& pair : body.split(QLatin1Char('&'))) {
    // Only the first equals sign splits a pair: "ticket=a=b" gives the value "a=b". A pair without
    // one is a name with an empty value.
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    const QString name = formDecode(equals < 0 ? pair : pair.left(equals));
    const QString value = equals < 0 ? QString() : formDecode(pair.mid(equals + 1));
    if (name == QLatin1String("ticket")) proof.ticket = value;
    if (name == QLatin1String("digest")) proof.digest = value;
    if (name == QLatin1String("issuedAtMs")) {
      static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
      bool ok = false;
      // The pattern refuses forms that toLongLong would accept, such as spaces around the digits.
      // ok stays false for those and also for a number too large for 64 bits.
      proof.issuedAtMs = decimal.match(value).hasMatch() ? value.toLongLong(&ok) : 0;
      issuedAt = ok;
    }
  }
  // The flag, not the number, tells whether a time was read, so an issue time of 0 is still
  // accepted.
  if (proof.ticket.isEmpty() || proof.digest.isEmpty() || !issuedAt) return std::nullopt;
  return proof;
}

// Plain ASCII ranges: the bytes of a multi-byte UTF-8 character fall outside them whether char is
// signed or not, and so get percent-encoded.
bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

ClipboardProofState& clipboardProofStateOf(editor::RichTextController* controller) {
  return proofStates().of(controller);
}

IssuedClipboardProof issueClipboardProof(editor::RichTextController* controller, const QString& plainText) {
  IssuedClipboardProof proof = issued(plainText, kStrongProofLifetimeMs);
  // A new proof overwrites the one before, so only the latest copy from a controller stays on
  // record.
  clipboardProofStateOf(controller).lastIssued = proof;
  return proof;
}

void recordLegacyClipboardGrant(editor::RichTextController* controller, LegacyCompatMode mode,
                                const QString& plainText) {
  IssuedClipboardProof grant = issued(plainText, kLegacyGrantLifetimeMs);
  grant.legacyMode = mode;
  ClipboardProofState& state = clipboardProofStateOf(controller);
  state.legacyGrant = grant;
  // The flag belongs to the grant and is reset with it; left set, it would mark the new grant as
  // already used.
  state.legacyGrantUsed = false;
}

QString formEncode(const QString& text) {
  QString out;
  for (const char c : text.toUtf8()) {
    if (isUnreserved(c)) {
      out += QLatin1Char(c);
    } else if (c == ' ') {
      out += QLatin1Char('+');
    } else {
      // The first percent sign stays as text and %1 takes the byte as two hex digits: a line break
      // becomes %0A and é becomes %C3%A9. The cast to uchar keeps bytes above 127 from being
      // formatted as negative numbers.
      out += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
  }
  return out;
}

QString formDecode(const QString& text) {
  QString spaced = text;
  // Plus signs must turn into spaces before percent-decoding, or a real plus, written as %2B,
  // would be lost as well: "a+b%2Bc" gives "a b+c".
  spaced.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(spaced.toUtf8());
}

// Encoding keeps "&", "=" and ">" out of the ticket and digest, so neither can end its pair or
// close the comment early.
QString proofComment(const ClipboardProof& proof) {
  return QString::fromLatin1(kProofCommentStart) + QStringLiteral("ticket=") + formEncode(proof.ticket) +
         QStringLiteral("&issuedAtMs=") + QString::number(proof.issuedAtMs) + QStringLiteral("&digest=") +
         formEncode(proof.digest) + QStringLiteral("-->");
}

bool hasInternalClipboardMarker(const QString& html) {
  return html.contains(QLatin1String(kInternalMarker)) || html.contains(QLatin1String(kOlderInternalMarker));
}

QString buildClipboardHtmlDocument(const QString& html, const ClipboardProof& proof) {
  const QString marker = hasInternalClipboardMarker(html) ? QString() : QString::fromLatin1(kInternalMarker);
  const QString proofPart = proofPattern().match(html).hasMatch() ? QString() : proofComment(proof);
  // HTML that already has both a marker and a proof comment is returned as it is, so a document
  // built here is not wrapped a second time.
  if (marker.isEmpty() && proofPart.isEmpty()) return html;
  return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + proofPart + marker + html +
         QStringLiteral("</body></html>");
}

std::optional<ClipboardProof> findClipboardProof(const QString& html) {
  auto it = proofPattern().globalMatch(html);
  while (it.hasNext()) {
    // A comment that does not parse is skipped and the search goes on; the first one that parses
    // is returned.
    if (auto proof = proofOfBody(it.next().captured(1))) return proof;
  }
  return std::nullopt;
}

QString withoutClipboardComments(const QString& html) {
  QString out = html;
  out.remove(QLatin1String(kInternalMarker));
  out.remove(QLatin1String(kOlderInternalMarker));
  out.remove(proofPattern());
  return out;
}

}  // namespace vorlen::richtext::clipboard
