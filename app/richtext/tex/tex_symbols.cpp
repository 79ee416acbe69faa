/*
 * Tells the parser which code point, class and limits a command or typed character has, how wide a
 * space command is and what may stand as a delimiter. One list of commands feeds two hash tables,
 * by name and by code point, so a typed sign behaves like its command. Lookups by name return
 * nullopt when nothing matches, which lets the caller try the next table, while a character gets
 * an answer in every case. mathAlphabetCode stands apart and maps a code to its italic form.
 */
#include "tex_symbols.h"

#include <QHash>
#include <QString>

namespace vorlen::tex {
namespace {

struct Entry {
  const char* name;
  char32_t code;
  AtomType type;
  OpLimits limits = OpLimits::never;
};

constexpr AtomType kOrd = AtomType::ord, kBin = AtomType::bin, kRel = AtomType::rel, kOp = AtomType::op,
                   kOpen = AtomType::open, kClose = AtomType::close;

// Codes may repeat, as with to and rightarrow, but such entries need the same class and limits,
// because the table by code point keeps only the last one. Names must be unique for the same
// reason. Letters are listed by their plain code points, not their italic ones, for
// mathAlphabetCode to map: epsilon is 0x3F5 here and becomes 0x1D716 there.
const Entry kCommands[] = {
    // Greek, lower case (set in italic)
    {"alpha", 0x3B1, kOrd},
    {"beta", 0x3B2, kOrd},
    {"gamma", 0x3B3, kOrd},
    {"delta", 0x3B4, kOrd},
    {"epsilon", 0x3F5, kOrd},
    {"varepsilon", 0x3B5, kOrd},
    {"zeta", 0x3B6, kOrd},
    {"eta", 0x3B7, kOrd},
    {"theta", 0x3B8, kOrd},
    {"vartheta", 0x3D1, kOrd},
    {"iota", 0x3B9, kOrd},
    {"kappa", 0x3BA, kOrd},
    {"varkappa", 0x3F0, kOrd},
    {"lambda", 0x3BB, kOrd},
    {"mu", 0x3BC, kOrd},
    {"nu", 0x3BD, kOrd},
    {"xi", 0x3BE, kOrd},
    {"omicron", 0x3BF, kOrd},
    {"pi", 0x3C0, kOrd},
    {"varpi", 0x3D6, kOrd},
    {"rho", 0x3C1, kOrd},
    {"varrho", 0x3F1, kOrd},
    {"sigma", 0x3C3, kOrd},
    {"varsigma", 0x3C2, kOrd},
    {"tau", 0x3C4, kOrd},
    {"upsilon", 0x3C5, kOrd},
    {"phi", 0x3D5, kOrd},
    {"varphi", 0x3C6, kOrd},
    {"chi", 0x3C7, kOrd},
    {"psi", 0x3C8, kOrd},
    {"omega", 0x3C9, kOrd},
    // Greek, upper case (upright)
    {"Alpha", 0x391, kOrd},
    {"Beta", 0x392, kOrd},
    {"Gamma", 0x393, kOrd},
    {"Delta", 0x394, kOrd},
    {"Epsilon", 0x395, kOrd},
    {"Zeta", 0x396, kOrd},
    {"Eta", 0x397, kOrd},
    {"Theta", 0x398, kOrd},
    {"Iota", 0x399, kOrd},
    {"Kappa", 0x39A, kOrd},
    {"Lambda", 0x39B, kOrd},
    {"Mu", 0x39C, kOrd},
    {"Nu", 0x39D, kOrd},
    {"Xi", 0x39E, kOrd},
    {"Omicron", 0x39F, kOrd},
    {"Pi", 0x3A0, kOrd},
    {"Rho", 0x3A1, kOrd},
    {"Sigma", 0x3A3, kOrd},
    {"Tau", 0x3A4, kOrd},
    {"Upsilon", 0x3A5, kOrd},
    {"Phi", 0x3A6, kOrd},
    {"Chi", 0x3A7, kOrd},
    {"Psi", 0x3A8, kOrd},
    {"Omega", 0x3A9, kOrd},
    // ordinary symbols
    {"partial", 0x2202, kOrd},
    {"infty", 0x221E, kOrd},
    {"emptyset", 0x2205, kOrd},
    {"nabla", 0x2207, kOrd},
    {"square", 0x25A1, kOrd},
    {"|", 0x2016, kOrd},
    // binary operators
    {"pm", 0xB1, kBin},
    {"times", 0xD7, kBin},
    {"div", 0xF7, kBin},
    {"cdot", 0x22C5, kBin},
    {"cap", 0x2229, kBin},
    {"cup", 0x222A, kBin},
    // relations and arrows
    {"neq", 0x2260, kRel},
    {"leq", 0x2264, kRel},
    {"geq", 0x2265, kRel},
    {"approx", 0x2248, kRel},
    {"in", 0x2208, kRel},
    {"notin", 0x2209, kRel},
    {"subset", 0x2282, kRel},
    {"supset", 0x2283, kRel},
    {"subseteq", 0x2286, kRel},
    {"supseteq", 0x2287, kRel},
    {"to", 0x2192, kRel},
    {"rightarrow", 0x2192, kRel},
    {"leftarrow", 0x2190, kRel},
    {"leftrightarrow", 0x2194, kRel},
    {"Rightarrow", 0x21D2, kRel},
    {"Leftarrow", 0x21D0, kRel},
    {"Leftrightarrow", 0x21D4, kRel},
    // large operators
    {"sum", 0x2211, kOp, OpLimits::display},
    {"prod", 0x220F, kOp, OpLimits::display},
    {"int", 0x222B, kOp, OpLimits::never},
    // delimiters
    {"{", '{', kOpen},
    {"}", '}', kClose},
    {"lfloor", 0x230A, kOpen},
    {"rfloor", 0x230B, kClose},
    {"lceil", 0x2308, kOpen},
    {"rceil", 0x2309, kClose},
};

const QHash<QString, SymbolInfo>& commandTable() {
  static const QHash<QString, SymbolInfo> table = [] {
    QHash<QString, SymbolInfo> t;
    for (const auto& e : kCommands) t.insert(QString::fromLatin1(e.name), {e.code, e.type, e.limits});
    return t;
  }();
  return table;
}

// Characters typed as themselves take the class of the command that names them.
const QHash<char32_t, SymbolInfo>& characterTable() {
  static const QHash<char32_t, SymbolInfo> table = [] {
    QHash<char32_t, SymbolInfo> t;
    // Ordinary symbols are left out because characterSymbol gives that class to whatever is
    // missing. A typed ≤ is found under 0x2264 and becomes a relation like \leq; a typed ∑ gets
    // the display limits of \sum.
    for (const auto& e : kCommands)
      if (e.type != kOrd) t.insert(e.code, {e.code, e.type, e.limits});
    const std::pair<char32_t, AtomType> ascii[] = {{'+', kBin},
                                                   {'-', kBin},
                                                   {'*', kBin},
                                                   {'=', kRel},
                                                   {'<', kRel},
                                                   {'>', kRel},
                                                   {':', kRel},
                                                   {',', AtomType::punct},
                                                   {';', AtomType::punct},
                                                   {'(', kOpen},
                                                   {'[', kOpen},
                                                   {')', kClose},
                                                   {']', kClose},
                                                   {'!', kClose},
                                                   {'?', kClose},
                                                   {0x2212, kBin},
                                                   {0x2217, kBin},
                                                   {0x00B7, kBin}};
    // Inserted last, so an entry here wins over a command with the same code.
    for (auto [c, type] : ascii) t.insert(c, {c, type});
    return t;
  }();
  return table;
}

}  // namespace

std::optional<SymbolInfo> commandSymbol(QStringView name) {
  auto it = commandTable().constFind(name.toString());
  if (it == commandTable().cend()) return std::nullopt;
  return *it;
}

SymbolInfo characterSymbol(char32_t code) {
  // The class is looked up under the typed code before the code is exchanged, so "-" is a binary
  // operator and comes out as 0x2212.
  auto it = characterTable().constFind(code);
  SymbolInfo info = it == characterTable().cend() ? SymbolInfo{code, kOrd} : *it;
  // The hyphen and the asterisk are set as the minus sign and the asterisk operator.
  if (code == '-') info.code = 0x2212;
  if (code == '*') info.code = 0x2217;
  return info;
}

// Gives only the limits; the letters are those of the name itself, which the parser marks upright.
// lim, max and min take limits in display style, the other functions never do.
std::optional<OpLimits> operatorName(QStringView name) {
  static const QHash<QString, OpLimits> names = {
      {"lim", OpLimits::display},  {"max", OpLimits::display},  {"min", OpLimits::display},
      {"sin", OpLimits::never},    {"cos", OpLimits::never},    {"tan", OpLimits::never},
      {"cot", OpLimits::never},    {"sec", OpLimits::never},    {"csc", OpLimits::never},
      {"arcsin", OpLimits::never}, {"arccos", OpLimits::never}, {"arctan", OpLimits::never},
      {"log", OpLimits::never},    {"ln", OpLimits::never},     {"exp", OpLimits::never}};
  auto it = names.constFind(name.toString());
  if (it == names.cend()) return std::nullopt;
  return *it;
}

std::optional<double> spaceCommand(QStringView name) {
  // In mu, 18 to the em: \, is a sixth of an em, \quad a whole one, and \! moves back by a sixth.
  if (name == u",") return 3;
  if (name == u":") return 4;
  if (name == u";") return 5;
  if (name == u"!") return -3;
  if (name == u"quad") return 18;
  if (name == u"qquad") return 36;
  return std::nullopt;
}

// Unlike commandSymbol, this takes the token with its backslash. A bare "{" has no entry, so a
// brace must be escaped. The "." is a valid entry whose value is 0, so callers must test the
// optional and not the number.
std::optional<char32_t> delimiterToken(QStringView token) {
  static const QHash<QString, char32_t> delimiters = {
      {"(", '('},          {")", ')'},          {"[", '['},   {"]", ']'},           {"|", '|'},
      {"\\|", 0x2016},     {"\\{", '{'},        {"\\}", '}'}, {"\\lfloor", 0x230A}, {"\\rfloor", 0x230B},
      {"\\lceil", 0x2308}, {"\\rceil", 0x2309}, {".", 0}};
  auto it = delimiters.constFind(token.toString());
  if (it == delimiters.cend()) return std::nullopt;
  return *it;
}

char32_t mathAlphabetCode(char32_t code, bool upright) {
  if (upright) return code;
  // Must come before the range below, which would give 0x1D455, a code point Unicode leaves
  // unassigned.
  if (code == 'h') return 0x210E;  // the italic h lives in the Letterlike Symbols block
  if (code >= 'a' && code <= 'z') return 0x1D44E + (code - 'a');
  if (code >= 'A' && code <= 'Z') return 0x1D434 + (code - 'A');
  // Covers alpha to omega with the final sigma in between; omega gives 0x1D6FC + 24 = 0x1D714.
  if (code >= 0x3B1 && code <= 0x3C9) return 0x1D6FC + (code - 0x3B1);
  // The italic variants stand in another order than their plain codes, so no single offset serves
  // them: 0x3D5 goes to 0x1D719 but the higher 0x3F0 to 0x1D718. Other codes, such as digits and
  // capital Greek, come back unchanged.
  switch (code) {
    case 0x3F5:
      return 0x1D716;  // lunate epsilon
    case 0x3D1:
      return 0x1D717;  // theta symbol
    case 0x3F0:
      return 0x1D718;  // kappa symbol
    case 0x3D5:
      return 0x1D719;  // phi symbol
    case 0x3F1:
      return 0x1D71A;  // rho symbol
    case 0x3D6:
      return 0x1D71B;  // pi symbol
    default:
      return code;
  }
}

}  // namespace vorlen::tex
