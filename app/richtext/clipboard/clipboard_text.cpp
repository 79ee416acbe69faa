/*
 * Reduces a copied text to one normal form, fingerprints it and decides whether two texts can stem
 * from the same copy. The digest normalises its own input, whereas the two matchers compare what
 * they are given, so their callers normalise first. One replaceable clock feeds both the tickets
 * and the millisecond time.
 */
#include "richtext/clipboard/clipboard_text.h"

#include <chrono>

#include <QRandomGenerator>
#include <QRegularExpression>

namespace vorlen::richtext::clipboard {

namespace {

// An empty function here means that the system clock is read.
std::function<qint64()>& clock() {
  static std::function<qint64()> micros;
  return micros;
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString withoutTrailingBreaks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QChar(0) || text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
  return text.left(end);
}

const QRegularExpression& formulaMarker() {
  static const QRegularExpression pattern(QStringLiteral("\\[\\[math:[^\\]]+\\]\\]"));
  return pattern;
}

bool hasEmbedStand(const QString& text) {
  return text.contains(QChar(0xFFFC)) || text.contains(QChar(0xFFFD)) ||
         text.contains(QLatin1String("[[math:"));
}

QString standsUnified(QString text) {
  // Formula markers and U+FFFD both turn into U+FFFC, so one count and one removal cover all three
  // forms.
  text.replace(formulaMarker(), QString(QChar(0xFFFC)));
  text.replace(QChar(0xFFFD), QChar(0xFFFC));
  return text;
}

}  // namespace

QString normalizeClipboardText(const QString& text) {
  QString out = text;
  // The pair has to go before the lone "\r", or "\r\n" would end up as two line breaks.
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  out.replace(QChar(0x2028), QLatin1Char('\n'));
  out.replace(QChar(0x2029), QLatin1Char('\n'));
  out.remove(QChar(0x200B));
  out.remove(QChar(0xFEFF));
  // Case is levelled because "%2f" and "%2F" encode the same byte; the length stays the same.
  for (qsizetype i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == u'%' && isHexDigit(out[i + 1]) && isHexDigit(out[i + 2])) {
      out[i + 1] = out[i + 1].toUpper();
      out[i + 2] = out[i + 2].toUpper();
    }
  }
  return out;
}

QString clipboardDigest(const QString& text) {
  const QString normal = normalizeClipboardText(text);
  quint64 hash = 0xcbf29ce484222325ULL;
  for (const QChar unit : normal) {
    // A whole 16-bit unit goes in per step, so a byte-wise FNV-1a over the same text gives another
    // value.
    hash ^= unit.unicode();
    hash *= 0x100000001b3ULL;
  }
  return QString::number(normal.size()) + QLatin1Char(':') +
         QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

qint64 clipboardClockMicros() {
  if (clock()) return clock()();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void setClipboardClock(std::function<qint64()> micros) {
  clock() = std::move(micros);
}

qint64 clipboardNowMs() {
  const qint64 micros = clipboardClockMicros();
  // Plain division would round towards zero: -1 microsecond has to give -1, and -((1 + 999) /
  // 1000) does.
  return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

QString newClipboardTicket() {
  const quint32 random = QRandomGenerator::global()->bounded(quint32(0x7fffffff));
  return QString::number(clipboardClockMicros(), 16) + QLatin1Char('-') +
         QStringLiteral("%1").arg(random, 8, 16, QLatin1Char('0'));
}

bool plainTextMatches(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString shortA = withoutTrailingBreaks(a);
  const QString shortB = withoutTrailingBreaks(b);
  return shortA == b || a == shortB || shortA == shortB;
}

bool fuzzyPlainTextMatches(const QString& a, const QString& b) {
  if (plainTextMatches(a, b)) return true;
  if (!hasEmbedStand(a) || !hasEmbedStand(b)) return false;
  const QString unifiedA = standsUnified(a);
  const QString unifiedB = standsUnified(b);
  if (plainTextMatches(unifiedA, unifiedB)) return true;
  const qsizetype countA = unifiedA.count(QChar(0xFFFC));
  const qsizetype countB = unifiedB.count(QChar(0xFFFC));
  // An unclosed "[[math:x" passes the check above but yields no U+FFFC, so the count can still be
  // 0.
  if (countA == 0 || countB == 0) return false;
  QString restA = unifiedA;
  QString restB = unifiedB;
  restA.remove(QChar(0xFFFC));
  restB.remove(QChar(0xFFFC));
  // Positions of embeds are ignored: counts of 1 and 2 around the same text match, 1 and 3 do not.
  return withoutTrailingBreaks(restA) == withoutTrailingBreaks(restB) && std::abs(countA - countB) < 2;
}

}  // namespace vorlen::richtext::clipboard
