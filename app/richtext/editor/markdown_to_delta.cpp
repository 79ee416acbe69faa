// The Markdown flavour of the clipboard as a clean Delta, with the same rules as HTML: raw HTML inside the
// Markdown is read as text, links and images keep only safe addresses.
#include <md4c.h>

#include <QRegularExpression>
#include <vector>

#include "richtext/editor/component_clipboard.h"
#include "richtext/editor/converted_delta_builder.h"
#include "table_embed.h"

namespace vorlen::richtext::editor {

namespace {

// Measured against the UTF-8 bytes, not the QString's length: 3,000,000 letters of two bytes each
// come to 6,000,000 bytes, over the 4,194,304 allowed, and give an empty Delta.
constexpr qsizetype kMaxMarkdownBytes = 4 * 1024 * 1024;

// md4c's strings carry a size and no closing zero, so the size has to go along. Trimming here
// means the address checks and the stored value see the same string.
QString textOf(const MD_ATTRIBUTE& attribute) {
  return QString::fromUtf8(attribute.text, qsizetype(attribute.size)).trimmed();
}

// Tries an exact, case-sensitive match of the few named entities, then the numeric form: "&#65;"
// and "&#x41;" both give "A". What fits neither is returned as written, so an unknown entity stays
// visible in the text.
QString decodeEntity(const QString& entity) {
  static const std::pair<const char*, char16_t> kNamed[] = {
      {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&nbsp;", u' '}};
  for (const auto& [name, c] : kNamed) {
    if (entity == QLatin1String(name)) return QString(QChar(c));
  }
  static const QRegularExpression numeric(QStringLiteral("^&#([xX]?)([0-9A-Fa-f]+);$"));
  if (const auto m = numeric.match(entity); m.hasMatch()) {
    bool ok = false;
    // The pattern lets hex digits through in the decimal form too, so toUInt decides: "&#4F;"
    // fails in base 10, ok turns false and the entity stays as text.
    const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
    // Zero, surrogates and values past U+10FFFF are left as literal text. Code points above U+FFFF
    // come out of fromUcs4 as two UTF-16 units.
    if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      const char32_t c = code;
      return QString::fromUcs4(&c, 1);
    }
  }
  return entity;
}

// What the md4c callbacks share during one parse, handed to each as userdata. The stacks mirror
// what is open: an enter callback pushes, its leave callback pops, and the top applies to the text
// or line being written.
struct MarkdownState {
  ConvertedDeltaBuilder out;
  // The empty object at the bottom stands for text outside any span; leaveSpan never pops it, so
  // back() is always valid.
  std::vector<Json> spans{Json::object()};
  // One entry per open list, true for an ordered one; the size is the nesting depth.
  std::vector<bool> lists;
  std::vector<Json> lineStack;
  int imageDepth = 0;
  bool codeBlock = false;

  Json attributes() const { return cleanInlineAttributes(spans.back()); }
  const Json& line() const {
    static const Json none = nullptr;
    return lineStack.empty() ? none : lineStack.back();
  }
};

int enterBlock(MD_BLOCKTYPE type, void* detail, void* userdata) {
  auto& s = *static_cast<MarkdownState*>(userdata);
  switch (type) {
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      s.lists.push_back(type == MD_BLOCK_OL);
      break;
    case MD_BLOCK_LI: {
      s.out.startBlock();
      Json line = Json::object({{"list", !s.lists.empty() && s.lists.back() ? "ordered" : "bullet"}});
      // Three open lists give indent 2, a single one sets no indent, and from nine on it stays at
      // 8.
      if (s.lists.size() > 1) line["indent"] = std::min<qsizetype>(qsizetype(s.lists.size()) - 1, 8);
      if (const auto* item = static_cast<const MD_BLOCK_LI_DETAIL*>(detail); item && item->is_task) {
        line["list"] = item->task_mark == ' ' ? "unchecked" : "checked";
      }
      s.lineStack.push_back(line);
      s.out.setLineAttributes(line);
      break;
    }
    case MD_BLOCK_CODE:
      s.out.startBlock();
      s.codeBlock = true;
      break;
    case MD_BLOCK_TABLE:
      s.out.startTable();
      break;
    case MD_BLOCK_TR:
      s.out.startRow();
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
      s.out.startCell(1, 1);
      break;
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_HR:
    case MD_BLOCK_H:
    case MD_BLOCK_P:
      s.out.startBlock();
      break;
    default:
      break;
  }
  return 0;
}

int leaveBlock(MD_BLOCKTYPE type, void*, void* userdata) {
  auto& s = *static_cast<MarkdownState*>(userdata);
  switch (type) {
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      if (!s.lists.empty()) s.lists.pop_back();
      break;
    case MD_BLOCK_LI:
      // The block ends with this item's attributes, so the pop has to come after; then the
      // enclosing item's attributes apply again, or null outside any list.
      s.out.endBlock(s.line());
      if (!s.lineStack.empty()) s.lineStack.pop_back();
      s.out.setLineAttributes(s.line());
      break;
    case MD_BLOCK_CODE:
      s.codeBlock = false;
      s.out.endBlock(s.line());
      break;
    case MD_BLOCK_TABLE:
      s.out.endTable();
      break;
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_H:
    case MD_BLOCK_P:
      s.out.endBlock(s.line());
      break;
    default:
      break;
  }
  return 0;
}

int enterSpan(MD_SPANTYPE type, void* detail, void* userdata) {
  auto& s = *static_cast<MarkdownState*>(userdata);
  // Starting from the enclosing span's attributes makes nesting add up: bold inside italic carries
  // both.
  Json attributes = s.spans.back();
  switch (type) {
    case MD_SPAN_EM:
      attributes["italic"] = true;
      break;
    case MD_SPAN_STRONG:
      attributes["bold"] = true;
      break;
    case MD_SPAN_CODE:
      attributes["code"] = true;
      break;
    case MD_SPAN_DEL:
      attributes["strike"] = true;
      break;
    case MD_SPAN_U:
      attributes["underline"] = true;
      break;
    case MD_SPAN_A: {
      const QString href = textOf(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
      // A refused address costs only the link; the span's text is still written.
      if (isAllowedLink(href)) attributes["link"] = toStdString(href);
      break;
    }
    case MD_SPAN_IMG: {
      const QString source = textOf(static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src);
      // The depth is raised below even when the source is refused, because text() relies on it to
      // drop the description. An image inside another's description is not embedded.
      if (s.imageDepth == 0 && isSafeImageSource(source)) {
        s.out.embed(Json::object({{"image", toStdString(source)}}));
      }
      ++s.imageDepth;
      break;
    }
    default:
      break;
  }
  // Pushed for span types that add nothing as well, since leaveSpan pops one entry for each span.
  s.spans.push_back(std::move(attributes));
  return 0;
}

int leaveSpan(MD_SPANTYPE type, void*, void* userdata) {
  auto& s = *static_cast<MarkdownState*>(userdata);
  if (type == MD_SPAN_IMG) --s.imageDepth;
  if (s.spans.size() > 1) s.spans.pop_back();
  return 0;
}

int text(MD_TEXTTYPE type, const MD_CHAR* data, MD_SIZE size, void* userdata) {
  auto& s = *static_cast<MarkdownState*>(userdata);
  // An image's description is its alternative text, not text of the document.
  if (s.imageDepth > 0) return 0;
  const QString chunk = QString::fromUtf8(data, qsizetype(size));
  switch (type) {
    case MD_TEXT_NULLCHAR:
      s.out.text(QString(QChar(0xFFFD)), s.attributes());
      break;
    case MD_TEXT_BR:
      s.out.lineBreak();
      break;
    case MD_TEXT_SOFTBR:
      s.out.text(QStringLiteral(" "), s.attributes());
      break;
    case MD_TEXT_ENTITY:
      s.out.text(decodeEntity(chunk), s.attributes());
      break;
    case MD_TEXT_CODE:
      // md4c reports code spans and code blocks with the same text type; the flag from enterBlock
      // tells them apart.
      if (s.codeBlock) {
        s.out.preformatted(chunk, s.attributes());
      } else {
        s.out.text(chunk, s.attributes());
      }
      break;
    default:
      s.out.text(chunk, s.attributes());
      break;
  }
  return 0;
}

}  // namespace

Delta deltaFromMarkdown(const QString& markdown) {
  const QByteArray bytes = markdown.toUtf8();
  if (bytes.isEmpty() || bytes.size() > kMaxMarkdownBytes) return {};
  MD_PARSER parser{};
  parser.abi_version = 0;
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_NOHTML |
                 MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEEMAILAUTOLINKS;
  parser.enter_block = enterBlock;
  parser.leave_block = leaveBlock;
  parser.enter_span = enterSpan;
  parser.leave_span = leaveSpan;
  parser.text = text;
  MarkdownState state;
  // md_parse makes all its callbacks before it returns, so bytes and state can live on this stack
  // frame. A non-zero result discards whatever was built so far.
  if (md_parse(bytes.constData(), MD_SIZE(bytes.size()), &parser, &state) != 0) return {};
  return state.out.finish();
}

}  // namespace vorlen::richtext::editor
