/*
 * Turns LaTeX into a math list by recursive descent, reading tokens straight from the text with no
 * token buffer. parseList collects items until a stop its caller asked for, parseItem makes one
 * node, and parseCommand fills it, calling back into parseList for arguments, \left pairs and
 * array cells. Scripts are not items: they attach to the node before them in the list. The read
 * position, the nesting depth and the upright count are shared by the methods. A failure is thrown
 * from wherever it is found and ends the whole parse, so counters are not wound back.
 */
#include "tex_parser.h"

#include <QRegularExpression>

#include "tex_symbols.h"

namespace vorlen::tex {
namespace {

enum class TokenKind { end, command, open, close, sup, sub, prime, align, character, space };

// Commands carry a name and other tokens a code; the end token has neither, and its length is 0.
// The position comes after skipped spaces.
struct Token {
  TokenKind kind = TokenKind::end;
  QString name;  // command name without "\" ("\\" for a line break)
  char32_t code = 0;
  int position = 0;
  int length = 0;
};

// Thrown inside the parser only; parseLatex turns it into its answer.
struct Failure {
  TexError error;
};

[[noreturn]] void fail(QString piece, QString reason, int position) {
  throw Failure{{std::move(piece), std::move(reason), position}};
}

// ASCII only, so a command name stops at an accented or Chinese letter: in \alphaé the name is
// alpha.
bool isLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What stops a list.
enum Stop : unsigned {
  kStopEnd = 1,      // the end of the text
  kStopBrace = 2,    // "}"
  kStopBracket = 4,  // "]"
  kStopRight = 8,    // \right
  kStopCell = 16,    // "&", "\\", \end
};

class Parser {
 public:
  explicit Parser(const QString& text) : text_(text) {}

  MathList parseAll() {
    MathList list;
    parseList(list, kStopEnd);
    return list;
  }

 private:
  // Moves only the caller's `at`: peek hands in a copy and next hands in pos_ itself. At the end
  // of the text it returns the end token each time, so next can be called there repeatedly.
  Token scan(int& at) const {
    while (at < text_.size() && text_[at].isSpace()) ++at;
    Token t;
    t.position = at;
    if (at >= text_.size()) return t;
    const QChar c = text_[at];
    if (c == u'\\') {
      int i = at + 1;
      if (i >= text_.size()) fail("\\", "incomplete command", at);
      if (isLetter(text_[i])) {
        while (i < text_.size() && isLetter(text_[i])) ++i;
      } else {
        // A command that doesn't start with a letter is one character long, a surrogate pair
        // counting as one, so \,x is the command \, and then x.
        i += text_[i].isHighSurrogate() && i + 1 < text_.size() ? 2 : 1;
      }
      t.kind = TokenKind::command;
      t.name = text_.mid(at + 1, i - at - 1);
      t.length = i - at;
    } else {
      t.length = 1;
      char32_t code = c.unicode();
      if (c.isHighSurrogate() && at + 1 < text_.size() && text_[at + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(c, text_[at + 1]);
        t.length = 2;
      }
      t.code = code;
      switch (code) {
        case '{':
          t.kind = TokenKind::open;
          break;
        case '}':
          t.kind = TokenKind::close;
          break;
        case '^':
          t.kind = TokenKind::sup;
          break;
        case '_':
          t.kind = TokenKind::sub;
          break;
        case '\'':
          t.kind = TokenKind::prime;
          break;
        case '&':
          t.kind = TokenKind::align;
          break;
        default:
          t.kind = TokenKind::character;
          break;
      }
    }
    at += t.length;
    return t;
  }

  Token peek() const {
    int at = pos_;
    return scan(at);
  }
  Token next() { return scan(pos_); }
  // Whether the next character (without skipping spaces) opens a group.
  bool nextIsOpenBrace() const { return peek().kind == TokenKind::open; }

  static QString pieceOf(const Token& t) {
    switch (t.kind) {
      case TokenKind::command:
        return "\\" + t.name;
      case TokenKind::end:
        return {};
      default:
        return QString::fromUcs4(&t.code, 1);
    }
  }

  // Bounds the recursion: the 65th open level fails. Each successful enter needs its leave, or
  // siblings would add up as if they were nested.
  void enter(const Token& t) {
    if (++depth_ > kMaxNesting) fail(pieceOf(t), "nested too deeply", t.position);
  }
  void leave() { --depth_; }

  static bool isCellStop(const Token& t) {
    return t.kind == TokenKind::align ||
           (t.kind == TokenKind::command && (t.name == u"\\" || t.name == u"end"));
  }

  // Parses items until a stop in `stops`; the stop itself is left unread.
  void parseList(MathList& out, unsigned stops) {
    // A colour without a group holds to the end of this list only; nested lists start without one.
    std::optional<QColor> switched;
    while (true) {
      const Token t = peek();
      // Running out of text ends the list whatever stop was asked for. Callers with an opener read
      // the next token and fail at the opener's position.
      if (t.kind == TokenKind::end) {
        if (stops & kStopEnd) return;
        return;  // the caller names its opener
      }
      if (t.kind == TokenKind::close) {
        if (stops & kStopBrace) return;
        fail("}", "no group to close", t.position);
      }
      // Without that stop a "]" is an ordinary character, so in \sqrt[{a]}]{x} the first one
      // belongs to the degree.
      if (t.kind == TokenKind::character && t.code == ']' && (stops & kStopBracket)) return;
      if (t.kind == TokenKind::command && t.name == u"right") {
        if (stops & kStopRight) return;
        fail("\\right", "no \\left to close", t.position);
      }
      if (isCellStop(t)) {
        if (stops & kStopCell) return;
        if (t.kind == TokenKind::align) fail("&", "outside an array", t.position);
        if (t.name == u"end") fail("\\end", "no \\begin to close", t.position);
        fail("\\\\", "outside an array", t.position);
      }
      if (t.kind == TokenKind::sup || t.kind == TokenKind::sub || t.kind == TokenKind::prime) {
        next();
        attachScript(out, t);
        continue;
      }
      if (t.kind == TokenKind::command && t.name == u"color") {
        next();
        const QColor color = colorArgument(t);
        // \color{red}{x}y colours x alone, \color{red}xy colours both. Spaces before the brace are
        // skipped.
        if (nextIsOpenBrace()) {
          MathNode group;
          group.kind = NodeKind::group;
          group.position = t.position;
          group.parts.push_back(groupArgument(t));
          group.color = color;
          out.push_back(std::move(group));
        } else {
          switched = color;
        }
        continue;
      }
      const size_t before = out.size();
      parseItem(out);
      if (switched)
        for (size_t i = before; i < out.size(); ++i)
          if (!out[i].color) out[i].color = switched;
    }
  }

  void attachScript(MathList& out, const Token& t) {
    // A script at the start of a list or after a space gets an empty group as its base, so ^2
    // alone is accepted.
    if (out.empty() || out.back().kind == NodeKind::space) {
      MathNode empty;
      empty.kind = NodeKind::group;
      empty.parts.emplace_back();
      empty.position = t.position;
      out.push_back(std::move(empty));
    }
    MathNode& base = out.back();
    if (t.kind == TokenKind::prime) {
      // Primes gather in the superscript while primed is set: x'' holds two, and x'^2 holds a
      // prime and then 2. The ^ clears primed, so a further prime or ^ fails, as does the prime in
      // x^2'.
      if (base.sup && !base.primed) fail("'", "double superscript", t.position);
      if (!base.sup) base.sup = std::make_shared<MathList>();
      base.primed = true;
      MathNode prime;
      prime.code = 0x2032;
      prime.position = t.position;
      base.sup->push_back(prime);
      return;
    }
    const bool superscript = t.kind == TokenKind::sup;
    auto& slot = superscript ? base.sup : base.sub;
    const bool appendToPrimes = superscript && slot && base.primed;
    if (slot && !appendToPrimes)
      fail(superscript ? "^" : "_", superscript ? "double superscript" : "double subscript", t.position);
    // base and slot stay valid here because the argument is parsed into a list of its own and out
    // doesn't grow.
    MathList script = argument(t);
    if (appendToPrimes) {
      base.primed = false;
      for (auto& n : script) slot->push_back(std::move(n));
    } else {
      slot = std::make_shared<MathList>(std::move(script));
    }
  }

  // One argument: a group, or the single item that follows.
  MathList argument(const Token& command) {
    const Token t = peek();
    // Scripts and stops can't be arguments, so x^_2 fails at the ^ and not later at the _.
    const bool missing = t.kind == TokenKind::end || t.kind == TokenKind::close || t.kind == TokenKind::sup ||
                         t.kind == TokenKind::sub || t.kind == TokenKind::prime || isCellStop(t) ||
                         (t.kind == TokenKind::command && t.name == u"right");
    if (missing) fail(pieceOf(command), "missing argument", command.position);
    if (t.kind == TokenKind::open) return groupArgument(command);
    // Counted even without braces, since \sqrt\sqrt\sqrt x recurses much as its braced form does.
    enter(t);
    MathList list;
    parseItem(list);
    leave();
    return list;
  }

  MathList groupArgument(const Token& command) {
    const Token open = peek();
    if (open.kind != TokenKind::open) fail(pieceOf(command), "missing argument", command.position);
    next();
    enter(open);
    MathList list;
    parseList(list, kStopBrace);
    // Only the end of the text can stand here instead of the brace, so the error points at the
    // opener.
    if (next().kind != TokenKind::close) fail("{", "unbalanced brace", open.position);
    leave();
    return list;
  }

  // The text between a brace and its match, as written.
  QString rawArgument(const Token& command) {
    const Token open = peek();
    if (open.kind != TokenKind::open) fail(pieceOf(command), "missing argument", command.position);
    next();
    int depth = 1;
    const int start = pos_;
    for (int i = pos_; i < text_.size(); ++i) {
      const QChar c = text_[i];
      // An escaped character never counts, so \} inside the argument does not close it.
      if (c == u'\\') {
        ++i;
        continue;
      }
      if (c == u'{') ++depth;
      if (c == u'}' && --depth == 0) {
        pos_ = i + 1;
        // The raw group counts as one level on top of the present depth, though enter is not
        // called.
        if (depth_ + 1 > kMaxNesting) fail(pieceOf(command), "nested too deeply", command.position);
        return text_.mid(start, i - start);
      }
      if (depth > kMaxNesting) fail("{", "nested too deeply", i);
    }
    fail("{", "unbalanced brace", open.position);
  }

  QColor colorArgument(const Token& command) {
    const QString spec = rawArgument(command).trimmed();
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]+$"));
    if (hex.match(spec).hasMatch() || (name.match(spec).hasMatch() && QColor::isValidColorName(spec)))
      return QColor::fromString(spec);
    fail("\\color{" + spec + "}", "unknown colour", command.position);
  }

  // Appends exactly one node or fails. Callers have already dealt with scripts, stops and the end
  // of the text.
  void parseItem(MathList& out) {
    const Token t = next();
    MathNode node;
    node.position = t.position;
    switch (t.kind) {
      case TokenKind::open: {
        // Steps back to the brace, because groupArgument reads it itself.
        pos_ = t.position;
        node.kind = NodeKind::group;
        node.parts.push_back(groupArgument(t));
        out.push_back(std::move(node));
        return;
      }
      case TokenKind::character: {
        const SymbolInfo info = characterSymbol(t.code);
        node.code = info.code;
        node.type = info.type;
        node.limits = info.limits;
        node.upright = upright_ > 0;
        out.push_back(std::move(node));
        return;
      }
      case TokenKind::command:
        parseCommand(t, node);
        out.push_back(std::move(node));
        return;
      default:
        fail(pieceOf(t), "unexpected", t.position);
    }
  }

  // Tries the symbol, space and operator tables before the commands with arguments, so a name
  // added to a table would hide a command of the same name below. The caller has set the position
  // and appends the node.
  void parseCommand(const Token& t, MathNode& node) {
    const QString& name = t.name;
    if (auto symbol = commandSymbol(name)) {
      node.code = symbol->code;
      node.type = symbol->type;
      node.limits = symbol->limits;
      node.upright = upright_ > 0;
      return;
    }
    if (auto mu = spaceCommand(name)) {
      node.kind = NodeKind::space;
      node.space = *mu;
      return;
    }
    if (auto limits = operatorName(name)) {
      node.kind = NodeKind::group;
      node.type = AtomType::op;
      node.limits = *limits;
      MathList letters;
      // \sin becomes a group of three upright letters classed as one operator, each with the
      // command's position.
      for (QChar c : name) {
        MathNode letter;
        letter.code = c.unicode();
        letter.upright = true;
        letter.position = t.position;
        letters.push_back(letter);
      }
      node.parts.push_back(std::move(letters));
      return;
    }
    if (name == u"frac" || name == u"binom") {
      node.kind = NodeKind::fraction;
      node.type = AtomType::inner;
      node.rule = name == u"frac";
      // The upper part is read first, and each argument may be a single item: \frac12 gives 1 over
      // 2.
      node.parts.push_back(argument(t));
      node.parts.push_back(argument(t));
      return;
    }
    if (name == u"sqrt") {
      node.kind = NodeKind::radical;
      // The degree is written first but stored second, so parts[0] is the radicand with or without
      // one.
      std::optional<MathList> degree;
      const Token bracket = peek();
      if (bracket.kind == TokenKind::character && bracket.code == '[') {
        next();
        enter(bracket);
        MathList d;
        parseList(d, kStopBracket);
        const Token close = next();
        if (close.kind != TokenKind::character || close.code != ']')
          fail("[", "unclosed optional argument", bracket.position);
        leave();
        degree = std::move(d);
      }
      node.parts.push_back(argument(t));
      if (degree) node.parts.push_back(std::move(*degree));
      return;
    }
    if (name == u"vec") {
      node.kind = NodeKind::accent;
      node.code = 0x20D7;
      node.parts.push_back(argument(t));
      return;
    }
    if (name == u"phantom") {
      node.kind = NodeKind::phantom;
      node.parts.push_back(argument(t));
      return;
    }
    if (name == u"operatorname") {
      node.kind = NodeKind::group;
      node.type = AtomType::op;
      // A count and not a flag, so that the end of a nested \operatorname leaves the outer one
      // upright.
      ++upright_;
      node.parts.push_back(groupArgument(t));
      --upright_;
      return;
    }
    if (name == u"text") {
      node.kind = NodeKind::group;
      // Taken raw because scan drops spaces, which matter in text.
      node.parts.push_back(textContent(t, rawArgument(t)));
      return;
    }
    if (name == u"left") {
      parseLeftRight(t, node);
      return;
    }
    if (name == u"begin") {
      parseEnvironment(t, node);
      return;
    }
    fail("\\" + name, "unknown command", t.position);
  }

  // Looks the token up as written, so \left\{ works while \left{ fails. A "." is found and gives
  // 0.
  char32_t delimiter(const Token& command) {
    const Token t = next();
    const QString piece = pieceOf(t);
    if (t.kind == TokenKind::end) fail(pieceOf(command), "missing delimiter", command.position);
    auto d = delimiterToken(piece);
    if (!d) fail(piece, "not a delimiter", t.position);
    return *d;
  }

  void parseLeftRight(const Token& t, MathNode& node) {
    node.kind = NodeKind::leftRight;
    node.type = AtomType::inner;
    node.left = delimiter(t);
    enter(t);
    MathList inner;
    parseList(inner, kStopRight);
    const Token right = next();
    // parseList returns only at \right or the end of the text, since any other stray stop has
    // failed inside it.
    if (right.kind != TokenKind::command || right.name != u"right")
      fail("\\left", "missing \\right", t.position);
    node.right = delimiter(right);
    leave();
    node.parts.push_back(std::move(inner));
  }

  void parseEnvironment(const Token& t, MathNode& node) {
    const QString env = rawArgument(t).trimmed();
    const QString piece = "\\begin{" + env + "}";
    if (env == u"matrix")
      node.arrayKind = ArrayKind::matrix;
    else if (env == u"cases")
      node.arrayKind = ArrayKind::cases;
    else if (env == u"aligned")
      node.arrayKind = ArrayKind::aligned;
    else
      fail(piece, "unknown environment", t.position);
    node.kind = NodeKind::array;
    node.type = node.arrayKind == ArrayKind::cases ? AtomType::inner : AtomType::ord;
    enter(t);
    // Starts with one row. "&" goes on to the next cell of the row, "\\" opens a row, and \end
    // must name the same environment.
    std::vector<std::vector<MathList>> rows(1);
    while (true) {
      MathList cell;
      parseList(cell, kStopCell);
      rows.back().push_back(std::move(cell));
      const Token stop = next();
      if (stop.kind == TokenKind::align) continue;
      if (stop.kind == TokenKind::command && stop.name == u"\\") {
        rows.emplace_back();
        continue;
      }
      if (stop.kind == TokenKind::command && stop.name == u"end") {
        const QString closing = rawArgument(stop).trimmed();
        if (closing != env) fail("\\end{" + closing + "}", "does not match " + piece, stop.position);
        break;
      }
      fail(piece, "missing \\end{" + env + "}", t.position);
    }
    leave();
    // A line break before \end adds no row.
    if (rows.size() > 1 && rows.back().size() == 1 && rows.back().front().empty()) rows.pop_back();
    int cols = 1;
    for (const auto& r : rows) cols = std::max(cols, int(r.size()));
    node.rows = int(rows.size());
    node.cols = cols;
    for (auto& r : rows) {
      r.resize(size_t(cols));
      for (auto& cell : r) node.parts.push_back(std::move(cell));
    }
  }

  // \text{...}: characters as written, braces only group, spaces and escaped braces as commands.
  MathList textContent(const Token& command, const QString& raw) {
    MathList list;
    QString run;
    // Text nodes and errors carry the position of \text itself, not that of the character within
    // it.
    const int base = command.position;
    auto flush = [&] {
      if (run.isEmpty()) return;
      MathNode n;
      n.kind = NodeKind::text;
      n.text = run;
      n.position = base;
      list.push_back(std::move(n));
      run.clear();
    };
    for (int i = 0; i < raw.size(); ++i) {
      const QChar c = raw[i];
      if (c == u'{' || c == u'}') continue;
      if (c.isSpace()) {
        // A stretch of white space becomes one space, also at the start and end of the argument.
        if (!run.endsWith(u' ')) run += u' ';
        continue;
      }
      if (c != u'\\') {
        run += c;
        continue;
      }
      int j = i + 1;
      if (j < raw.size() && isLetter(raw[j])) {
        while (j < raw.size() && isLetter(raw[j])) ++j;
      } else {
        j = std::min<int>(j + 1, int(raw.size()));
      }
      const QString name = raw.mid(i + 1, j - i - 1);
      if (name == u"{" || name == u"}") {
        run += name;
      } else if (auto mu = spaceCommand(name)) {
        flush();
        MathNode space;
        space.kind = NodeKind::space;
        space.space = *mu;
        list.push_back(std::move(space));
      } else {
        fail("\\" + name, "unknown command", base);
      }
      i = j - 1;
    }
    flush();
    return list;
  }

  const QString& text_;
  int pos_ = 0;
  int depth_ = 0;
  int upright_ = 0;
};

}  // namespace

std::variant<MathList, TexError> parseLatex(const QString& latex) {
  // Exactly 20000 units still pass; beyond that the error names the unit at offset 20000. Only
  // Failure is caught below, so other exceptions reach the caller.
  if (latex.size() > kMaxLatexLength)
    return TexError{latex.mid(kMaxLatexLength, 1), "the formula is too long", kMaxLatexLength};
  try {
    Parser parser(latex);
    return parser.parseAll();
  } catch (const Failure& f) {
    return f.error;
  }
}

}  // namespace vorlen::tex
