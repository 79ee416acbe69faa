/*
 * Sorts an image address into one of four outcomes by its prefix, its header and the computed size
 * of its content. docxDataImageGateOutcome picks the Base64 or the percent-encoding counter from
 * the header; both walk the text without building the decoded bytes, so a huge image costs no
 * extra buffer. A counter returns no value for malformed content, which becomes failedFormat.
 */
#include "docx_image_gate.h"

#include <optional>

namespace vorlen::richtext {

namespace {

bool isBase64Letter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' ||
         u == '-' || u == '_';
}

// Decoded bytes of Base64 text (either alphabet, padding only at the end); none when it is malformed.
std::optional<qint64> base64DecodedSize(QStringView text) {
  qsizetype letters = text.size();
  qsizetype padding = 0;
  while (padding < 2 && letters > 0 && text[letters - 1] == u'=') {
    --letters;
    ++padding;
  }
  // After at most two trailing "=" are stripped, another "=" anywhere fails this check.
  for (qsizetype i = 0; i < letters; ++i) {
    if (!isBase64Letter(text[i])) return std::nullopt;
  }
  // Padding may be left out, but if present it must complete a group of four: "QQ==" and "QQ"
  // pass, "QQ=" does not.
  if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
  // A single leftover letter carries 6 bits, too few for a byte.
  if (letters % 4 == 1) return std::nullopt;
  // Four letters give three bytes, and a rest of two or three gives one or two: "QUI=" has 3
  // letters, so 0 * 3 + 2 = 2 bytes.
  return qint64(letters / 4) * 3 + (letters % 4 == 0 ? 0 : letters % 4 - 1);
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Decoded bytes of percent-encoded text (other characters count as their UTF-8 bytes); none when an escape
// is broken.
std::optional<qint64> percentDecodedSize(QStringView text) {
  qint64 bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'%') {
      if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return std::nullopt;
      // Together with the loop's own step this passes the whole escape, so "a%20b" counts 3 bytes.
      i += 2;
      ++bytes;
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // A surrogate pair is one character of four UTF-8 bytes, so its second half must not be
      // counted again.
      ++i;
      bytes += 4;
    } else {
      const char16_t u = c.unicode();
      bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
  }
  return bytes;
}

}  // namespace

QString textForm(DocxImportDataImageGateOutcome outcome) {
  const char* name = "notDataUrl";
  switch (outcome) {
    case DocxImportDataImageGateOutcome::notDataUrl:
      break;
    case DocxImportDataImageGateOutcome::materializable:
      name = "materializable";
      break;
    case DocxImportDataImageGateOutcome::failedSize:
      name = "failedSize";
      break;
    case DocxImportDataImageGateOutcome::failedFormat:
      name = "failedFormat";
      break;
  }
  return QStringLiteral("DocxImportDataImageGateOutcome.") + QLatin1String(name);
}

DocxImportDataImageGateOutcome docxDataImageGateOutcome(QStringView source, qint64 limit) {
  using Outcome = DocxImportDataImageGateOutcome;
  if (!source.startsWith(u"data:")) return Outcome::notDataUrl;
  if (!source.startsWith(u"data:image/")) return Outcome::failedFormat;
  const qsizetype comma = source.indexOf(u',');
  if (comma < 0) return Outcome::failedFormat;
  const QStringView header = source.mid(5, comma - 5);
  const QStringView content = source.mid(comma + 1);
  const qsizetype lastParameter = header.lastIndexOf(u';');
  // Only the last header parameter counts, in any letter case. For "data:image/png;base64,QUI="
  // the header is "image/png;base64"; without that ending the content is read as percent-encoded.
  const bool base64 =
      lastParameter >= 0 && header.mid(lastParameter + 1).compare(u"base64", Qt::CaseInsensitive) == 0;
  const std::optional<qint64> bytes = base64 ? base64DecodedSize(content) : percentDecodedSize(content);
  if (!bytes || *bytes == 0) return Outcome::failedFormat;
  return *bytes <= limit ? Outcome::materializable : Outcome::failedSize;
}

}  // namespace vorlen::richtext
