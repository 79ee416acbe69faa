/*
 * Turns a list of insert operations into HTML. deltaOpsToHtml hands texts and embeds to an
 * HtmlWriter, which collects inline markup in line_ until a newline arrives; the attributes of
 * that newline choose the block, and the line then moves to out_. Consecutive list items or code
 * lines share one surrounding element, tracked by openGroup_. finish must come last, since it
 * writes an unfinished line as a paragraph and closes the open group. Sources, links, colours and
 * class names are checked before use, and a value that fails is left out.
 */
#include "delta_html.h"

#include <QRegularExpression>

#include "json_util.h"
#include "table_embed.h"

namespace vorlen::richtext {

namespace {

enum class BlockKind { paragraph, header, ordered, bullet, checked, unchecked, blockquote, codeBlock };

struct Block {
  BlockKind kind = BlockKind::paragraph;
  int header = 0;
  QStringList classes;
};

// Keeps a font or size name to one class token of 1 to 64 characters; a space, for instance, would
// split it into two classes.
bool isSafeClassToken(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return re.match(s).hasMatch();
}

QString textOf(const Json* value) {
  return value && value->is_string() ? toQString(value->get_ref<const std::string&>()) : QString();
}

bool isTrue(const Json& attributes, const char* key) {
  const Json* v = member(attributes, key);
  return v && v->is_boolean() && v->get<bool>();
}

// The checks run in rising priority, as each later one overwrites kind: a line with header 2 and
// list "bullet" becomes a bullet item. Alignment, indent and direction add classes whatever the
// kind.
Block blockOf(const Json& attributes) {
  Block block;
  if (!attributes.is_object()) return block;
  const Json* header = member(attributes, "header");
  if (header && header->is_number_integer() && header->get<qint64>() >= 1 && header->get<qint64>() <= 6) {
    block.kind = BlockKind::header;
    block.header = int(header->get<qint64>());
  }
  const QString list = textOf(member(attributes, "list"));
  if (list == u"ordered") block.kind = BlockKind::ordered;
  if (list == u"bullet") block.kind = BlockKind::bullet;
  if (list == u"checked") block.kind = BlockKind::checked;
  if (list == u"unchecked") block.kind = BlockKind::unchecked;
  if (isTrue(attributes, "blockquote")) block.kind = BlockKind::blockquote;
  // Any value but null and false counts, so a string also marks a code line.
  if (const Json* code = member(attributes, "code-block");
      code && !code->is_null() && !(code->is_boolean() && !code->get<bool>())) {
    block.kind = BlockKind::codeBlock;
  }
  const QString align = textOf(member(attributes, "align"));
  if (align == u"center" || align == u"right" || align == u"justify")
    block.classes << u"ql-align-"_qs + align;
  if (const Json* indent = member(attributes, "indent"); indent && indent->is_number_integer()) {
    const qint64 n = indent->get<qint64>();
    if (n >= 1 && n <= 8) block.classes << QStringLiteral("ql-indent-%1").arg(n);
  }
  if (textOf(member(attributes, "direction")) == u"rtl") block.classes << QStringLiteral("ql-direction-rtl");
  return block;
}

QString classAttribute(const QStringList& classes) {
  return classes.isEmpty() ? QString() : QStringLiteral(" class=\"") + escapeHtml(classes.join(u' ')) + u'"';
}

QString renderInline(const QString& text, const Json& attributes) {
  // Escaped before the wrapping, as escaping later would also hit the tags added below. Each step
  // wraps the result so far, so code is innermost and the link outermost.
  QString html = escapeHtml(text);
  if (!attributes.is_object()) return html;
  if (isTrue(attributes, "code")) html = u"<code>"_qs + html + u"</code>"_qs;
  const QString script = textOf(member(attributes, "script"));
  if (script == u"sub" || script == u"super") {
    const QString tag = script == u"sub" ? u"sub"_qs : u"sup"_qs;
    html = u'<' + tag + u'>' + html + u"</"_qs + tag + u'>';
  }
  if (isTrue(attributes, "underline")) html = u"<u>"_qs + html + u"</u>"_qs;
  if (isTrue(attributes, "strike")) html = u"<s>"_qs + html + u"</s>"_qs;
  if (isTrue(attributes, "italic")) html = u"<em>"_qs + html + u"</em>"_qs;
  if (isTrue(attributes, "bold")) html = u"<strong>"_qs + html + u"</strong>"_qs;
  QStringList classes;
  QStringList styles;
  const QString font = textOf(member(attributes, "font")).trimmed();
  if (!font.isEmpty() && isSafeClassToken(font)) classes << u"ql-font-"_qs + font;
  const QString size = textOf(member(attributes, "size")).trimmed();
  if (!size.isEmpty() && isSafeClassToken(size)) classes << u"ql-size-"_qs + size;
  const QString color = textOf(member(attributes, "color")).trimmed();
  if (!color.isEmpty() && isCssColorValue(color)) styles << u"color:"_qs + color;
  const QString background = textOf(member(attributes, "background")).trimmed();
  if (!background.isEmpty() && isCssColorValue(background)) styles << u"background-color:"_qs + background;
  if (!classes.isEmpty() || !styles.isEmpty()) {
    QString open = u"<span"_qs + classAttribute(classes);
    if (!styles.isEmpty()) open += u" style=\""_qs + escapeHtml(styles.join(u';')) + u'"';
    html = open + u'>' + html + u"</span>"_qs;
  }
  const QString link = textOf(member(attributes, "link")).trimmed();
  if (!link.isEmpty() && isAllowedLink(link)) {
    html = u"<a href=\""_qs + escapeHtml(link) + u"\" target=\"_blank\">"_qs + html + u"</a>"_qs;
  }
  return html;
}

// Holds the options by reference, so they must live until finish returns. Calls must follow
// document order, as out_ is only ever appended to.
class HtmlWriter {
 public:
  explicit HtmlWriter(const DeltaHtmlOptions& options) : options_(options) {}

  // "a\nb" with list "bullet" ends a line after "a" as a bullet item and leaves "b" in line_,
  // where the next newline, perhaps from another operation, decides its block.
  void text(const QString& text, const Json& attributes) {
    qsizetype start = 0;
    while (true) {
      const qsizetype newline = text.indexOf(u'\n', start);
      if (newline < 0) {
        if (start < text.size()) line_ += renderInline(text.mid(start), attributes);
        return;
      }
      if (newline > start) line_ += renderInline(text.mid(start, newline - start), attributes);
      endLine(blockOf(attributes));
      start = newline + 1;
    }
  }

  void embed(const Json& op) {
    // op must contain insert, which deltaOpsToHtml checks, as operator[] on a const object cannot
    // add it.
    const Json& insert = op["insert"];
    if (const std::string* image = stringMember(insert, "image")) {
      const QString src = toQString(*image).trimmed();
      if (!isSafeImageSource(src)) {
        line_ += QStringLiteral("<span>[图片]</span>");
        return;
      }
      QString tag = u"<img class=\"ql-image\" src=\""_qs + escapeHtml(src) + u'"';
      if (options_.imageStyles) {
        if (auto styles = options_.imageStyles(op); styles && !styles->isEmpty()) {
          tag += u" style=\""_qs + escapeHtml(styles->join(u';')) + u'"';
        }
      }
      line_ += tag + u"/>"_qs;
    } else if (const std::string* video = stringMember(insert, "video")) {
      const QString src = toQString(*video).trimmed();
      if (!isSafeVideoSource(src)) {
        line_ += QStringLiteral("<span>[视频]</span>");
        return;
      }
      line_ += u"<iframe class=\"ql-video\" frameborder=\"0\" allowfullscreen=\"true\" src=\""_qs +
               escapeHtml(src) + u"\"></iframe>"_qs;
    } else if (options_.customRenderer) {
      // Gets the whole operation, attributes included, and its result joins the line as markup
      // without escaping. Without a renderer the embed leaves nothing.
      line_ += options_.customRenderer(op);
    }
  }

  QString finish() {
    if (!line_.isEmpty()) endLine(Block{});
    closeGroup();
    return out_;
  }

 private:
  void endLine(const Block& block) {
    // A change of group closes the old element before the new one opens. Paragraphs, headers and
    // blockquotes are groups too, but without a surrounding element, so passing from a list to a
    // paragraph closes the list.
    if (groupOf(block.kind) != openGroup_) {
      closeGroup();
      openGroupTag(block.kind);
    }
    // Gives an empty line some content, as browsers show an empty paragraph without height.
    const QString content = line_.isEmpty() ? u"<br/>"_qs : line_;
    const QString classes = classAttribute(block.classes);
    switch (block.kind) {
      case BlockKind::paragraph:
        out_ += u"<p"_qs + classes + u'>' + content + u"</p>"_qs;
        break;
      case BlockKind::header:
        out_ += QStringLiteral("<h%1").arg(block.header) + classes + u'>' + content +
                QStringLiteral("</h%1>").arg(block.header);
        break;
      case BlockKind::blockquote:
        out_ += u"<blockquote"_qs + classes + u'>' + content + u"</blockquote>"_qs;
        break;
      case BlockKind::codeBlock:
        // The newline goes before every code line but the first, so none trails; line_ is used in
        // place of content, so a blank line stays blank.
        if (!firstCodeLine_) out_ += u'\n';
        out_ += line_;
        firstCodeLine_ = false;
        break;
      case BlockKind::checked:
      case BlockKind::unchecked:
        out_ += u"<li"_qs + classes +
                (block.kind == BlockKind::checked ? u" data-checked=\"true\""_qs
                                                  : u" data-checked=\"false\""_qs) +
                u'>' + content + u"</li>"_qs;
        break;
      default:
        out_ += u"<li"_qs + classes + u'>' + content + u"</li>"_qs;
        break;
    }
    line_.clear();
  }

  // Ticked and unticked items share a group, so a mixed checklist stays one list; bullet items
  // next to them still get a list of their own.
  static BlockKind groupOf(BlockKind kind) {
    return kind == BlockKind::unchecked ? BlockKind::checked : kind;
  }

  void openGroupTag(BlockKind kind) {
    openGroup_ = groupOf(kind);
    switch (openGroup_) {
      case BlockKind::ordered:
        out_ += u"<ol>"_qs;
        break;
      case BlockKind::bullet:
      case BlockKind::checked:
        out_ += u"<ul>"_qs;
        break;
      case BlockKind::codeBlock:
        out_ += u"<pre>"_qs;
        firstCodeLine_ = true;
        break;
      default:
        break;
    }
  }

  void closeGroup() {
    switch (openGroup_) {
      case BlockKind::ordered:
        out_ += u"</ol>"_qs;
        break;
      case BlockKind::bullet:
      case BlockKind::checked:
        out_ += u"</ul>"_qs;
        break;
      case BlockKind::codeBlock:
        out_ += u"</pre>"_qs;
        break;
      default:
        break;
    }
    openGroup_ = BlockKind::paragraph;
  }

  const DeltaHtmlOptions& options_;
  QString out_;
  QString line_;
  BlockKind openGroup_ = BlockKind::paragraph;
  bool firstCodeLine_ = true;
};

bool hasAllowedPrefix(const QString& source, std::initializer_list<const char16_t*> prefixes) {
  for (const char16_t* prefix : prefixes) {
    if (source.startsWith(QStringView(prefix), Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again. The quotes
// are covered because results also go into attribute values.
QString escapeHtml(QStringView text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&#39;";
        break;
      // Browsers decode this in attribute values, so a URL still reads as before.
      case u'/':
        out += u"&#47;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool isSafeImageSource(const QString& source) {
  static const QRegularExpression dataImage(
      QStringLiteral("^data:image/(png|jpe?g|gif|webp|bmp);base64,[A-Za-z0-9+/=\\s]*$"),
      QRegularExpression::CaseInsensitiveOption);
  // A data URL is decided by this pattern alone, so other types such as SVG are refused; other
  // sources follow the video rules.
  if (source.startsWith(u"data:", Qt::CaseInsensitive)) return dataImage.match(source).hasMatch();
  return isSafeVideoSource(source);
}

bool isSafeVideoSource(const QString& source) {
  if (source.isEmpty()) return false;
  if (hasAllowedPrefix(source, {u"http://", u"https://", u"cos://"})) return true;
  // One leading slash is a path on the same host; two would name another host and are refused.
  return source.startsWith(u'/') && !source.startsWith(u"//");
}

// Anything but an array gives an empty string, and operations without an insert are skipped. "Buy"
// followed by "\n" with list "checked" gives a ul holding one li with data-checked set to true.
QString deltaOpsToHtml(const Json& ops, const DeltaHtmlOptions& options) {
  HtmlWriter writer(options);
  if (ops.is_array()) {
    for (const Json& op : ops) {
      const Json* insert = member(op, "insert");
      if (!insert) continue;
      const Json* attributes = member(op, "attributes");
      if (insert->is_string()) {
        writer.text(toQString(insert->get_ref<const std::string&>()),
                    attributes ? *attributes : Json(nullptr));
      } else if (insert->is_object()) {
        writer.embed(op);
      }
    }
  }
  return writer.finish();
}

}  // namespace vorlen::richtext
