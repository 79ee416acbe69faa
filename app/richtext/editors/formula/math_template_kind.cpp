/*
 * Maps each formula template kind to its stored name, Chinese label, slot labels and LaTeX
 * pattern. One static table, indexed by the enum value, feeds the name, label and slot lookups.
 * Parsing walks all kinds in order and compares against those same names, so a written name reads
 * back as its kind. LaTeX is assembled separately from slot texts that the caller has already
 * rendered. All tables here are built on first use and then shared by reference.
 */
#include "math_template_kind.h"

namespace vorlen::formula {

namespace {

struct KindInfo {
  const char* member;
  const char* label;
  QStringList slotNames;
};

// Rows must stand in the enum's declaration order, because info() indexes by the enum's numeric
// value: nthRoot is value 5 and so the sixth row. A swapped pair would compile and give both kinds
// the wrong name and slots. The order of slot names in a row also fixes the slot indices that
// templateLatex reads.
const std::array<KindInfo, kMathTemplateKindCount>& kindTable() {
  static const std::array<KindInfo, kMathTemplateKindCount> table = {{
      {"fraction", "分式", {QStringLiteral("分子"), QStringLiteral("分母")}},
      {"superscript", "上标", {QStringLiteral("底数"), QStringLiteral("指数")}},
      {"subscript", "下标", {QStringLiteral("主体"), QStringLiteral("下标")}},
      {"superAndSub", "上下标", {QStringLiteral("主体"), QStringLiteral("下标"), QStringLiteral("上标")}},
      {"sqrt", "根号", {QStringLiteral("根号内")}},
      {"nthRoot", "n次根", {QStringLiteral("根次"), QStringLiteral("根号内")}},
      {"sum", "求和", {QStringLiteral("下界"), QStringLiteral("上界"), QStringLiteral("表达式")}},
      {"product", "连乘", {QStringLiteral("下界"), QStringLiteral("上界"), QStringLiteral("表达式")}},
      {"integral", "积分", {QStringLiteral("下界"), QStringLiteral("上界"), QStringLiteral("表达式")}},
      {"limit", "极限", {QStringLiteral("变量"), QStringLiteral("趋向"), QStringLiteral("表达式")}},
      {"vector", "向量", {QStringLiteral("内容")}},
      {"absolute", "绝对值", {QStringLiteral("内容")}},
      {"parentheses", "括号", {QStringLiteral("内容")}},
      {"logarithm", "对数", {QStringLiteral("底数"), QStringLiteral("真数")}},
      {"naturalLog", "自然对数", {QStringLiteral("真数")}},
      {"trigonometry", "三角函数", {QStringLiteral("函数名"), QStringLiteral("自变量")}},
      {"derivative", "导数", {QStringLiteral("变量"), QStringLiteral("函数")}},
      {"partialDerivative", "偏导数", {QStringLiteral("变量"), QStringLiteral("函数")}},
      {"binomial", "二项式", {QStringLiteral("n"), QStringLiteral("k")}},
      {"norm", "范数", {QStringLiteral("内容")}},
      {"floor", "下取整", {QStringLiteral("内容")}},
      {"ceil", "上取整", {QStringLiteral("内容")}},
      {"matrix", "矩阵", {}},
      {"cases", "分段函数", {}},
      {"align", "多行对齐", {}},
  }};
  return table;
}

const KindInfo& info(MathTemplateKind kind) {
  return kindTable()[static_cast<size_t>(kind)];
}

// The function name of a trigonometry template: its slot without the builder's thin spaces, trimmed.
QString trigonometry(const QString& name, const QString& argument) {
  // An unfilled slot renders as the thin space, so it has to be stripped before the emptiness test
  // below can see it.
  const QString cleaned = QString(name).remove(QStringLiteral("\\;")).trimmed();
  const QString call = QStringLiteral("\\left(") + argument + QStringLiteral("\\right)");
  // An empty name falls back to sine: name "\;" and argument "x" give "\sin\left(x\right)", while
  // name "tan" gives "\operatorname{tan}\left(x\right)".
  if (cleaned.isEmpty()) return QStringLiteral("\\sin") + call;
  // A name that begins with a colour command is already LaTeX markup and is not wrapped in
  // \operatorname.
  if (cleaned.startsWith(QStringLiteral("\\color"))) return cleaned + call;
  return QStringLiteral("\\operatorname{") + cleaned + QStringLiteral("}") + call;
}

}  // namespace

const std::array<MathTemplateKind, kMathTemplateKindCount>& allMathTemplateKinds() {
  static const auto all = [] {
    std::array<MathTemplateKind, kMathTemplateKindCount> kinds{};
    // The cast relies on the enumerators running from 0 to 24 without gaps; an explicit value in
    // the enum would break this and the table lookup.
    for (int i = 0; i < kMathTemplateKindCount; ++i) kinds[size_t(i)] = static_cast<MathTemplateKind>(i);
    return kinds;
  }();
  return all;
}

QString memberName(MathTemplateKind kind) {
  return QString::fromLatin1(info(kind).member);
}

QString textForm(MathTemplateKind kind) {
  return QStringLiteral("MathTemplateKind.") + memberName(kind);
}

QString label(MathTemplateKind kind) {
  // The labels hold Chinese text in narrow strings, so they are decoded as UTF-8, unlike the plain
  // ASCII member names.
  return QString::fromUtf8(info(kind).label);
}

const QStringList& slotLabels(MathTemplateKind kind) {
  return info(kind).slotNames;
}

// Counts the labels, so the grid kinds answer 0; their cell count comes from rows and columns
// instead.
int slotCount(MathTemplateKind kind) {
  return int(info(kind).slotNames.size());
}

bool isGridKind(MathTemplateKind kind) {
  return kind == MathTemplateKind::matrix || kind == MathTemplateKind::cases ||
         kind == MathTemplateKind::align;
}

// " SuperAndSub " parses as superAndSub. The prefixed text from textForm() does not parse, since
// only bare member names are compared.
std::optional<MathTemplateKind> parseMathTemplateKind(const QString& text) {
  const QString trimmed = text.trimmed();
  for (MathTemplateKind kind : allMathTemplateKinds()) {
    if (trimmed.compare(memberName(kind), Qt::CaseInsensitive) == 0) return kind;
  }
  return std::nullopt;
}

QString templateLatex(MathTemplateKind kind, const std::vector<QString>& slotLatex) {
  // The bounds check lets a short slot list through: a fraction with only "a" gives "\frac{a}{}".
  const auto s = [&slotLatex](size_t i) { return i < slotLatex.size() ? slotLatex[i] : QString(); };
  using K = MathTemplateKind;
  switch (kind) {
    case K::fraction:
      return "\\frac{" + s(0) + "}{" + s(1) + "}";
    case K::superscript:
      return s(0) + "^{" + s(1) + "}";
    case K::subscript:
      return s(0) + "_{" + s(1) + "}";
    case K::superAndSub:
      // The lower slot comes before the upper one, as in the slot labels: "x", "i", "2" give
      // "x_{i}^{2}".
      return s(0) + "_{" + s(1) + "}^{" + s(2) + "}";
    case K::sqrt:
      return "\\sqrt{" + s(0) + "}";
    case K::nthRoot:
      return "\\sqrt[" + s(0) + "]{" + s(1) + "}";
    case K::sum:
      return "\\sum_{" + s(0) + "}^{" + s(1) + "} " + s(2);
    case K::product:
      return "\\prod_{" + s(0) + "}^{" + s(1) + "} " + s(2);
    case K::integral:
      return "\\int_{" + s(0) + "}^{" + s(1) + "} " + s(2);
    case K::limit:
      // The space after \to ends the command name; without it a following letter would be read as
      // part of it. \partial, \lfloor and \lceil below need their space for the same reason.
      return "\\lim_{" + s(0) + " \\to " + s(1) + "} " + s(2);
    case K::vector:
      return "\\vec{" + s(0) + "}";
    case K::absolute:
      return "\\left|" + s(0) + "\\right|";
    case K::parentheses:
      return "\\left(" + s(0) + "\\right)";
    case K::logarithm:
      return "\\log_{" + s(0) + "}\\left(" + s(1) + "\\right)";
    case K::naturalLog:
      return "\\ln\\left(" + s(0) + "\\right)";
    case K::trigonometry:
      return trigonometry(s(0), s(1));
    case K::derivative:
      return "\\frac{d}{d" + s(0) + "} " + s(1);
    case K::partialDerivative:
      return "\\frac{\\partial}{\\partial " + s(0) + "} " + s(1);
    case K::binomial:
      return "\\binom{" + s(0) + "}{" + s(1) + "}";
    case K::norm:
      return "\\left\\|" + s(0) + "\\right\\|";
    case K::floor:
      return "\\left\\lfloor " + s(0) + " \\right\\rfloor";
    case K::ceil:
      return "\\left\\lceil " + s(0) + " \\right\\rceil";
    // A flat slot list does not say where rows end, so grids build their LaTeX in
    // MathGridNode::toLatex.
    case K::matrix:
    case K::cases:
    case K::align:
      return QString();
  }
  return QString();
}

const std::vector<MathTemplateGroup>& mathTemplateGroups() {
  using K = MathTemplateKind;
  // Each of the 25 kinds stands in exactly one group. Nothing ties this list to the enum, so a new
  // kind has to be added here by hand to appear in a group.
  static const std::vector<MathTemplateGroup> groups = {
      {QStringLiteral("基础结构"),
       {K::fraction, K::superscript, K::subscript, K::superAndSub, K::sqrt, K::nthRoot}},
      {QStringLiteral("高阶运算"), {K::sum, K::product, K::integral, K::limit}},
      {QStringLiteral("函数与对数"), {K::logarithm, K::naturalLog, K::trigonometry}},
      {QStringLiteral("导数与组合"), {K::derivative, K::partialDerivative, K::binomial}},
      {QStringLiteral("矩阵与分段"), {K::matrix, K::cases, K::align}},
      {QStringLiteral("括号与符号"), {K::vector, K::absolute, K::norm, K::floor, K::ceil, K::parentheses}},
  };
  return groups;
}

}  // namespace vorlen::formula
