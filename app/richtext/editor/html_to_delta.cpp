// The HTML flavour of the clipboard as a clean Delta. Only what the documents can hold survives: text with
// the inline formats, line breaks, paragraphs, list lines, links of allowed schemes, colours the documents
// accept, images of safe sources and simple tables. Scripts, styles, forms and embedded objects go with
// their content; unknown elements leave only their text; no attribute is taken over as it is.
#include <gumbo.h>

#include <QRegularExpression>
#include <cstring>
#include <vector>

#include "json_util.h"
#include "richtext/editor/component_clipboard.h"
#include "richtext/editor/converted_delta_builder.h"
#include "table_embed.h"

namespace vorlen::richtext::editor {

namespace {

// Measured in UTF-8 bytes, not characters; a larger clipboard text gives an empty Delta.
constexpr qsizetype kMaxHtmlBytes = 4 * 1024 * 1024;
// How deep the walk below the body goes; content nested deeper is left out while the rest is still
// converted.
constexpr int kMaxDepth = 200;
// Deeper markup is refused before parsing: the parser's own tree walks recurse.
constexpr int kMaxMarkupDepth = 5000;

// Tells whether the tag name starting at name is one that takes no end tag. Counting such a tag
// would raise the depth with nothing to lower it again. The name ends at the first character that
// is no letter or digit, so "BR/>" is read as "br".
bool isVoidElement(const char* name, const char* end) {
  static const char* const kVoid[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
  qsizetype length = 0;
  while (name + length < end &&
         ((name[length] >= 'a' && name[length] <= 'z') || (name[length] >= 'A' && name[length] <= 'Z') ||
          (name[length] >= '0' && name[length] <= '9'))) {
    ++length;
  }
  const QByteArray tag = QByteArray(name, length).toLower();
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* v) { return tag == v; });
}

// An upper bound of the element nesting: start tags count in, end tags and self-closed tags out.
int markupDepth(const QByteArray& html) {
  // For "<div><b>x</b><br></div>" the depth goes 1, 2, 1, stays at 1 for the br, and ends at 0;
  // the result is 2.
  int depth = 0;
  int deepest = 0;
  const char* p = html.constData();
  const char* end = p + html.size();
  for (; p < end; ++p) {
    if (*p != '<' || p + 1 >= end) continue;
    const char next = p[1];
    if (next == '/') {
      // Stray end tags stop at zero, so they can't offset start tags that come later.
      depth = std::max(0, depth - 1);
    } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
      const char* close = static_cast<const char*>(memchr(p, '>', size_t(end - p)));
      if ((close && close > p && close[-1] == '/') || isVoidElement(p + 1, end)) continue;
      deepest = std::max(deepest, ++depth);
      // The caller just compares with the limit, so the scan can stop at the first depth beyond
      // it.
      if (deepest > kMaxMarkupDepth) return deepest;
    }
  }
  return deepest;
}

// The node must be an element, since its element member is read without a check. A missing
// attribute gives an empty string, the same as an empty one.
QString attributeOf(const GumboNode* node, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
  return attribute ? QString::fromUtf8(attribute->value).trimmed() : QString();
}

// The walk asks this before it looks at style or children. Without it the text inside a script or
// style element would be pasted as if it were written text.
bool droppedWithContent(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_META:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
      return true;
    default:
      return false;
  }
}

// These tags start and end a paragraph but leave no format of their own: a heading or a quotation
// becomes an ordinary paragraph. Lists, list items, tables and preformatted text are not listed
// because the walk handles them before it asks.
bool isBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
      return true;
    default:
      return false;
  }
}

// The inline declarations of a style attribute, lower-cased names.
std::vector<std::pair<QString, QString>> declarationsOf(const QString& style) {
  // "Color: red !important; :x" gives one pair, ("color", "red"). Each part is cut at its first
  // colon, so later colons stay in the value; a part with no colon or no name is skipped.
  std::vector<std::pair<QString, QString>> out;
  for (const QString& part : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype colon = part.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    QString value = part.mid(colon + 1).trimmed();
    value.remove(
        QRegularExpression(QStringLiteral("\\s*!important$"), QRegularExpression::CaseInsensitiveOption));
    out.emplace_back(part.left(colon).trimmed().toLower(), value);
  }
  return out;
}

void setFlag(Json& attributes, const char* key) {
  attributes[key] = true;
}

// Changes attributes that already hold what the ancestors and the element's own tag set, so a
// declaration can also take a format away. Declarations apply in order and a later one overrides
// an earlier one. Values not named here, such as "lighter", leave the inherited state alone.
void applyStyle(Json& attributes, const QString& style) {
  for (const auto& [name, value] : declarationsOf(style)) {
    const QString lower = value.toLower();
    if (name == QLatin1String("font-weight")) {
      bool numeric = false;
      const int weight = lower.toInt(&numeric);
      // Numeric weights split at 600: "600" sets bold, "500" takes it off.
      if (lower == QLatin1String("bold") || lower == QLatin1String("bolder") || (numeric && weight >= 600)) {
        setFlag(attributes, "bold");
      } else if (lower == QLatin1String("normal") || (numeric && weight < 600)) {
        attributes.erase("bold");
      }
    } else if (name == QLatin1String("font-style")) {
      if (lower == QLatin1String("italic") || lower == QLatin1String("oblique"))
        setFlag(attributes, "italic");
      if (lower == QLatin1String("normal")) attributes.erase("italic");
    } else if (name == QLatin1String("text-decoration") || name == QLatin1String("text-decoration-line")) {
      // Searched for rather than compared, since the value may hold several words: "underline
      // line-through" sets both formats. A "none" removes nothing, as in CSS, where an element
      // can't undo the decoration of its ancestor.
      if (lower.contains(QLatin1String("underline"))) setFlag(attributes, "underline");
      if (lower.contains(QLatin1String("line-through"))) setFlag(attributes, "strike");
    } else if (name == QLatin1String("vertical-align")) {
      if (lower == QLatin1String("super")) attributes["script"] = "super";
      if (lower == QLatin1String("sub")) attributes["script"] = "sub";
    } else if (name == QLatin1String("color")) {
      if (isCssColorValue(value)) attributes["color"] = toStdString(value);
    } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
      // The shorthand counts only when its whole value is an accepted colour. The value is stored
      // as written; the lower-cased copy serves the keyword comparisons.
      if (isCssColorValue(value)) attributes["background"] = toStdString(value);
    }
  }
}

// Walks the parsed tree depth first and feeds a ConvertedDeltaBuilder. Inline attributes travel
// down as arguments, each element extending its own copy, while the open lists, the current line's
// attributes and the list marker are members shared by the whole walk. That state is not reset, so
// one walker serves one conversion.
class HtmlWalker {
 public:
  // Walks the children and not the root itself, so tag and style of the body have no effect on the
  // text.
  Delta convert(const GumboNode* root) {
    walkChildren(root, Json::object(), 0, false);
    return out_.finish();
  }

 private:
  void walkChildren(const GumboNode* node, const Json& attributes, int depth, bool pre) {
    // Document and element keep their children in different members of a union; a node of another
    // type must not be passed in.
    const GumboVector& children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    // Local to one child list: a marker section left open ends with its parent and can't swallow
    // the text that follows it.
    bool skippingListMarker = false;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      // Office programs write a list line's marker between these conditional comments.
      if (child->type == GUMBO_NODE_COMMENT) {
        const QString comment = QString::fromUtf8(child->v.text.text).trimmed();
        if (comment.startsWith(QLatin1String("[if !supportLists]"))) skippingListMarker = true;
        if (comment.startsWith(QLatin1String("[endif]"))) skippingListMarker = false;
        continue;
      }
      if (skippingListMarker) {
        // The marker is kept out of the document but remembered, because listLine reads the kind
        // of list from it.
        markerText_ += textOf(child, depth);
        continue;
      }
      walk(child, attributes, depth + 1, pre);
    }
  }

  // The bare text of a subtree, without formats or blocks. It continues the caller's depth, so the
  // limit holds across both recursions.
  static QString textOf(const GumboNode* node, int depth) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
      return QString::fromUtf8(node->v.text.text);
    }
    if (node->type != GUMBO_NODE_ELEMENT || depth > kMaxDepth) return {};
    QString out;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      out += textOf(static_cast<const GumboNode*>(children.data[i]), depth + 1);
    }
    return out;
  }

  void walk(const GumboNode* node, const Json& attributes, int depth, bool pre) {
    // Bounds the recursion; anything below this depth is lost, its text included.
    if (depth > kMaxDepth) return;
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA: {
        const QString text = QString::fromUtf8(node->v.text.text);
        // Attributes are cleaned here, where text is written, so whatever tags and styles gathered
        // on the way down passes through one place.
        const Json clean = cleanInlineAttributes(attributes);
        if (pre) {
          out_.preformatted(text, clean);
        } else {
          out_.text(text, clean);
        }
        return;
      }
      case GUMBO_NODE_ELEMENT:
        break;
      default:
        return;
    }
    const GumboTag tag = node->v.element.tag;
    if (droppedWithContent(tag)) return;
    const QString style = attributeOf(node, "style");
    // A marker span of an office list line.
    if (style.contains(QLatin1String("mso-list:Ignore"), Qt::CaseInsensitive)) {
      markerText_ += textOf(node, depth);
      return;
    }

    // A copy, so formats set here reach the descendants but not the siblings. The tag is applied
    // first and the style after it: a b element with "font-weight: 400" ends up not bold.
    Json inner = attributes;
    switch (tag) {
      case GUMBO_TAG_B:
      case GUMBO_TAG_STRONG:
        setFlag(inner, "bold");
        break;
      case GUMBO_TAG_I:
      case GUMBO_TAG_EM:
      case GUMBO_TAG_CITE:
      case GUMBO_TAG_VAR:
      case GUMBO_TAG_DFN:
        setFlag(inner, "italic");
        break;
      case GUMBO_TAG_U:
      case GUMBO_TAG_INS:
        setFlag(inner, "underline");
        break;
      case GUMBO_TAG_S:
      case GUMBO_TAG_STRIKE:
      case GUMBO_TAG_DEL:
        setFlag(inner, "strike");
        break;
      case GUMBO_TAG_SUB:
        inner["script"] = "sub";
        break;
      case GUMBO_TAG_SUP:
        inner["script"] = "super";
        break;
      case GUMBO_TAG_CODE:
      case GUMBO_TAG_KBD:
      case GUMBO_TAG_SAMP:
      case GUMBO_TAG_TT:
        setFlag(inner, "code");
        break;
      case GUMBO_TAG_A: {
        const QString href = attributeOf(node, "href");
        // A link that is not allowed costs just the link; its text is still walked and kept.
        if (isAllowedLink(href)) inner["link"] = toStdString(href);
        break;
      }
      case GUMBO_TAG_FONT: {
        const QString color = attributeOf(node, "color");
        if (isCssColorValue(color)) inner["color"] = toStdString(color);
        break;
      }
      default:
        break;
    }
    if (!style.isEmpty()) applyStyle(inner, style);

    switch (tag) {
      case GUMBO_TAG_BR:
        out_.lineBreak();
        return;
      case GUMBO_TAG_IMG: {
        const QString source = attributeOf(node, "src");
        if (isSafeImageSource(source)) {
          // White space inside the source, such as line breaks in a wrapped value, is taken out:
          // "ab\n cd" is stored as "abcd".
          out_.embed(Json::object({{"image", toStdString(source.simplified().remove(QLatin1Char(' ')))}}));
        }
        return;
      }
      case GUMBO_TAG_UL:
      case GUMBO_TAG_OL:
        // The innermost list is at the back while its children are walked; a list item takes its
        // kind from there and its indent from the number of open lists. Push and pop must stay
        // paired, or later items would be indented wrongly.
        lists_.push_back(tag == GUMBO_TAG_OL);
        walkChildren(node, inner, depth, pre);
        lists_.pop_back();
        return;
      case GUMBO_TAG_LI:
        // An item outside a list counts as a bullet; its indent comes out as -1, which listLine
        // treats as none.
        listLine(node, inner, depth, pre, lists_.empty() ? false : lists_.back(), int(lists_.size()) - 1);
        return;
      case GUMBO_TAG_TABLE:
        // A table inside a table does not start another one; its children are walked as those of
        // an unknown element.
        if (out_.inTable()) break;
        out_.startTable();
        walkChildren(node, inner, depth, pre);
        out_.endTable();
        return;
      case GUMBO_TAG_TR:
        out_.startRow();
        walkChildren(node, inner, depth, pre);
        return;
      case GUMBO_TAG_TD:
      case GUMBO_TAG_TH:
        // A missing or non-numeric span is passed on as 0, not 1.
        out_.startCell(attributeOf(node, "colspan").toLongLong(), attributeOf(node, "rowspan").toLongLong());
        walkChildren(node, inner, depth, pre);
        return;
      case GUMBO_TAG_CAPTION:
        // The text of a table caption is dropped.
        return;
      case GUMBO_TAG_PRE:
        out_.startBlock();
        // From here down text goes to the builder as preformatted; the flag is handed on and not
        // cleared by inner elements.
        walkChildren(node, inner, depth, true);
        out_.endBlock(lineAttributes_);
        return;
      default:
        break;
    }
    if (tag == GUMBO_TAG_P && isOfficeListLine(node, style)) {
      // Forgets markers gathered earlier, so that the kind of this line rests on its own marker
      // alone.
      markerText_.clear();
      // The marker comes first; its text tells a numbered line from a bulleted one.
      const QString level = QRegularExpression(QStringLiteral("level(\\d+)")).match(style).captured(1);
      // "mso-list:l0 level2 lfo1" gives level 2 and so indent 1. Without a level the number reads
      // as 0, and the lower bound keeps the indent at 0.
      listLine(node, inner, depth, pre, std::nullopt, std::max(0, level.toInt() - 1));
      return;
    }
    if (isBlock(tag)) {
      out_.startBlock();
      walkChildren(node, inner, depth, pre);
      out_.endBlock(lineAttributes_);
      return;
    }
    walkChildren(node, inner, depth, pre);
  }

  // Either sign is enough. A line known by its class alone has no level in its style and gets
  // indent 0.
  static bool isOfficeListLine(const GumboNode* node, const QString& style) {
    return style.contains(QLatin1String("mso-list:"), Qt::CaseInsensitive) ||
           attributeOf(node, "class").startsWith(QLatin1String("MsoListParagraph"));
  }

  // One list line; without a known kind (an office list line) the marker read before its text decides.
  void listLine(const GumboNode* node, const Json& attributes, int depth, bool pre,
                std::optional<bool> ordered, int indent) {
    // Items nest, so the outer line's attributes are saved here and put back, in the walker and in
    // the builder, once this item is done.
    const Json saved = lineAttributes_;
    out_.startBlock();
    Json line = Json::object({{"list", "bullet"}});
    // Indents are capped at 8: an item in the tenth nested list would have 9 and gets 8.
    if (indent > 0) line["indent"] = std::min(indent, 8);
    lineAttributes_ = line;
    out_.setLineAttributes(line);
    walkChildren(node, attributes, depth, pre);
    // Can't be decided earlier: the marker is among the children and is collected while they are
    // walked.
    if (!ordered) {
      // "1.", "12)", "b)" and "iv." count as numbered. A symbol, a bare "o" without a dot or
      // bracket, or no marker at all leaves the line a bullet.
      static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+|[a-zA-Z]|[ivxlcIVXLC]+)[.)]"));
      ordered = numbered.match(markerText_).hasMatch();
      markerText_.clear();
    }
    if (*ordered) line["list"] = "ordered";
    out_.endBlock(line);
    lineAttributes_ = saved;
    out_.setLineAttributes(saved);
  }

  ConvertedDeltaBuilder out_;
  // The kinds of the open lists, outermost first; true is an ordered one.
  std::vector<bool> lists_;
  // Null outside of list lines.
  Json lineAttributes_;
  QString markerText_;
};

// Finds the first body element, depth first, or null. The recursion has no limit of its own and
// relies on the nesting check made before parsing.
const GumboNode* bodyOf(const GumboNode* node) {
  if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_BODY) return node;
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return nullptr;
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    if (const GumboNode* found = bodyOf(static_cast<const GumboNode*>(children.data[i]))) return found;
  }
  return nullptr;
}

}  // namespace

// Size and nesting are checked before the parser sees the text. Empty or refused input and a
// failed parse all give an empty Delta, so the caller can't tell them apart.
Delta deltaFromClipboardHtml(const QString& html) {
  const QByteArray bytes = html.toUtf8();
  if (bytes.isEmpty() || bytes.size() > kMaxHtmlBytes || markupDepth(bytes) > kMaxMarkupDepth) return {};
  GumboOutput* output =
      gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
  if (!output) return {};
  const GumboNode* body = bodyOf(output->root);
  // Without a body the walk starts at the root, where a head is still dropped by its tag.
  Delta out = HtmlWalker().convert(body ? body : output->root);
  // The nodes belong to the output, so it may go only after the conversion. The options must be
  // those of the parse, as they carry the allocator.
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return out;
}

}  // namespace vorlen::richtext::editor
