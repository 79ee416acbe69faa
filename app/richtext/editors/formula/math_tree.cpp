/*
 * Builds, reads, writes, copies and resizes the formula tree. Reading alternates between sequences
 * and nodes: readSequence calls readNode per element, and readNode calls back through readParts
 * for slots or cells. Writing LaTeX and JSON follows the same alternation through the virtual
 * methods of the nodes. Grids keep their cells in one row-major list, so each change of size has
 * to move the list and the row or column count together. Readers drop what they cannot read and
 * keep the rest of the tree.
 */
#include "math_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "json_util.h"
#include "runtime/timestamp.h"

namespace vorlen::formula {

namespace {

using richtext::member;
using richtext::stringMember;

// The trigonometry template strips this exact text to detect an unfilled function name, so both
// places must use the same string.
const QString kThinSpace = QStringLiteral("\\;");

// Stored trees are bounded by the JSON reader; trees built in memory are bounded here, so reading
// never recurses without end.
constexpr int kMaxTreeDepth = 256;

// Every part pointer is dereferenced unchecked, here and in the LaTeX and clone code, so a part
// list must never hold null.
Json partsJson(const std::vector<std::unique_ptr<MathSequence>>& parts) {
  Json list = Json::array();
  for (const auto& part : parts) list.push_back(part->toJson());
  return list;
}

// Declared ahead because sequences and nodes read each other recursively.
std::optional<MathSequence> readSequence(const Json& value, int depth);
std::unique_ptr<MathNode> readNode(const Json& value, int depth);

// Every entry gives one sequence; an entry that does not read as one gives an empty sequence.
std::vector<std::unique_ptr<MathSequence>> readParts(const Json& node, int depth) {
  std::vector<std::unique_ptr<MathSequence>> parts;
  const Json* stored = member(node, "slots");
  if (!stored || !stored->is_array()) return parts;
  parts.reserve(stored->size());
  for (const Json& entry : *stored) {
    auto sequence = entry.is_object() ? readSequence(entry, depth + 1) : std::nullopt;
    // An unreadable entry still takes its place, since position decides meaning: if a fraction's
    // first slot is broken, the second must stay the denominator.
    parts.push_back(std::make_unique<MathSequence>(sequence ? std::move(*sequence) : MathSequence()));
  }
  return parts;
}

// Only ever lengthens the list. Surplus stored parts stay in the tree and are written back by
// toJson.
void padParts(std::vector<std::unique_ptr<MathSequence>>& parts, size_t count) {
  while (parts.size() < count) parts.push_back(std::make_unique<MathSequence>());
}

// A stored size: a number truncated to an integer; anything else, a non-finite number or one no int
// holds reads as 1. Then brought within 1 … limit.
int readGridSize(const Json* value, int limit) {
  if (!value || !value->is_number()) return 1;
  // 2.9 becomes 2, and 0 or -3 end at 1 after the clamp.
  const double number = std::trunc(value->get<double>());
  // Tested before the conversion, because casting a double that int cannot hold is undefined
  // behaviour. Such a value gives 1 and not the limit: 1e300 reads as 1, whereas 5000 is clamped
  // to 1000.
  if (!std::isfinite(number) || number > double(std::numeric_limits<int>::max()) ||
      number < double(std::numeric_limits<int>::min())) {
    return 1;
  }
  return std::clamp(int(number), 1, limit);
}

std::optional<MathTemplateKind> readKind(const Json& node) {
  const std::string* kind = stringMember(node, "kind");
  if (!kind) return std::nullopt;
  return parseMathTemplateKind(toQString(*kind));
}

std::optional<QString> readId(const Json& node) {
  if (const std::string* id = stringMember(node, "id")) return toQString(*id);
  return std::nullopt;
}

std::optional<MathSequence> readSequence(const Json& value, int depth) {
  // A composite node and its slot sequence take one level each, so a tree read from depth 0 keeps
  // 128 nested nodes. Deeper content is cut off, leaving the innermost slots empty, and the tree
  // above it survives.
  if (depth > kMaxTreeDepth || !value.is_object()) return std::nullopt;
  const Json* elements = member(value, "elements");
  if (!elements || !elements->is_array()) return std::nullopt;
  MathSequence sequence;
  sequence.elements.reserve(elements->size());
  for (const Json& entry : *elements) {
    if (auto node = readNode(entry, depth + 1)) sequence.elements.push_back(std::move(node));
  }
  return sequence;
}

std::unique_ptr<MathNode> readNode(const Json& value, int depth) {
  if (depth > kMaxTreeDepth || !value.is_object()) return nullptr;
  const std::string* type = stringMember(value, "type");
  if (!type) return nullptr;
  if (*type == "text") {
    const std::string* text = stringMember(value, "text");
    if (!text || text->empty()) return nullptr;
    return std::make_unique<MathTextNode>(toQString(*text));
  }
  if (*type != "template" && *type != "grid") return nullptr;
  const auto kind = readKind(value);
  if (!kind) return nullptr;
  auto parts = readParts(value, depth);
  if (*type == "template") {
    // The argument of value_or is evaluated even when an id is stored, so reading advances the id
    // counter each time and the numbers of new ids can have gaps.
    auto node = std::make_unique<MathTemplateNode>(readId(value).value_or(newMathTemplateNodeId()), *kind);
    // Padding comes before the assignment, which replaces the empty slots the constructor made; a
    // stored fraction with one slot would otherwise end up with one part.
    padParts(parts, size_t(slotCount(*kind)));
    node->parts = std::move(parts);
    return node;
  }
  // Each size is bounded alone here; the constructor then applies the limit on the total number of
  // cells and pads the list.
  return std::unique_ptr<MathNode>(new MathGridNode(
      readId(value).value_or(newMathGridNodeId()), *kind, readGridSize(member(value, "rows"), kMaxGridRows),
      readGridSize(member(value, "cols"), kMaxGridColumns), std::move(parts)));
}

// The counter keeps ids apart that are made within the same microsecond, and the time keeps them
// apart from ids of earlier runs. The first template id has the form "tmpl_0_" plus the time.
QString nodeId(const char* prefix, qint64& counter) {
  const qint64 n = counter++;
  return QString::fromLatin1(prefix) + QString::number(n) + QLatin1Char('_') +
         QString::number(Timestamp::now().microsecondsSinceEpoch());
}

}  // namespace

QString MathSequence::toLatex() const {
  // The placeholder keeps an unfilled slot visible: an empty square root gives "\sqrt{\;}".
  if (elements.empty()) return kThinSpace;
  QString out;
  for (const auto& node : elements) out += node->toLatex();
  return out;
}

Json MathSequence::toJson() const {
  Json list = Json::array();
  for (const auto& node : elements) list.push_back(node->toJson());
  Json out = Json::object();
  out["elements"] = std::move(list);
  return out;
}

MathSequence MathSequence::clone() const {
  MathSequence copy;
  copy.elements.reserve(elements.size());
  for (const auto& node : elements) copy.elements.push_back(node->clone());
  return copy;
}

std::optional<MathSequence> MathSequence::fromJson(const Json& value) {
  return readSequence(value, 0);
}

std::unique_ptr<MathNode> MathNode::fromJson(const Json& value) {
  return readNode(value, 0);
}

Json MathTextNode::toJson() const {
  Json out = Json::object();
  out["type"] = "text";
  out["text"] = toStdString(text);
  return out;
}

std::unique_ptr<MathNode> MathTextNode::clone() const {
  return std::make_unique<MathTextNode>(text);
}

// The pointer is borrowed; the node keeps ownership, and removing the part or destroying the node
// ends its life. An index out of range gives null.
MathSequence* MathCompositeNode::part(int index) const {
  if (index < 0 || index >= int(parts.size())) return nullptr;
  return parts[size_t(index)].get();
}

// Compares addresses, not content, so two empty slots are told apart and a cloned sequence is not
// found.
int MathCompositeNode::indexOfPart(const MathSequence* sequence) const {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].get() == sequence) return int(i);
  }
  return -1;
}

std::vector<std::unique_ptr<MathSequence>> MathCompositeNode::cloneParts() const {
  std::vector<std::unique_ptr<MathSequence>> copy;
  copy.reserve(parts.size());
  for (const auto& part : parts) copy.push_back(std::make_unique<MathSequence>(part->clone()));
  return copy;
}

MathTemplateNode::MathTemplateNode(QString id, MathTemplateKind kind)
    : MathCompositeNode(std::move(id), kind) {
  padParts(parts, size_t(slotCount(kind)));
}

QString MathTemplateNode::toLatex() const {
  std::vector<QString> slotLatex;
  slotLatex.reserve(parts.size());
  for (const auto& part : parts) slotLatex.push_back(part->toLatex());
  return templateLatex(kind, slotLatex);
}

Json MathTemplateNode::toJson() const {
  Json out = Json::object();
  out["type"] = "template";
  out["id"] = toStdString(id);
  out["kind"] = toStdString(memberName(kind));
  out["slots"] = partsJson(parts);
  return out;
}

// The copy keeps the id, as grid clones do, so original and clone cannot be told apart by id. The
// slots made by the constructor are replaced by deep copies.
std::unique_ptr<MathNode> MathTemplateNode::clone() const {
  auto copy = std::make_unique<MathTemplateNode>(id, kind);
  copy->parts = cloneParts();
  return copy;
}

QString MathTemplateNode::partLabel(int index) const {
  const QStringList& labels = slotLabels(kind);
  return index >= 0 && index < labels.size() ? labels[index] : QString();
}

MathGridNode::MathGridNode(QString id, MathTemplateKind kind, int rows, int cols)
    : MathGridNode(std::move(id), kind, rows, cols, {}) {}

MathGridNode::MathGridNode(QString id, MathTemplateKind kind, int rows, int cols,
                           std::vector<std::unique_ptr<MathSequence>> cells)
    : MathCompositeNode(std::move(id), kind) {
  // Columns are settled first and the row limit follows from them: a request for 1000 × 1000
  // becomes 1000 columns and 10 rows, which is the 10000-cell bound. Since cols_ is at least 1
  // here, the division is defined.
  cols_ = std::clamp(cols, 1, kMaxGridColumns);
  rows_ = std::clamp(rows, 1, std::min(kMaxGridRows, kMaxGridCells / cols_));
  parts = std::move(cells);
  padParts(parts, size_t(rows_) * size_t(cols_));
}

QString MathGridNode::toLatex() const {
  QString out;
  QString end;
  switch (kind) {
    case MathTemplateKind::matrix:
      out = QStringLiteral("\\begin{matrix} ");
      end = QStringLiteral(" \\end{matrix}");
      break;
    case MathTemplateKind::cases:
      out = QStringLiteral("\\begin{cases} ");
      end = QStringLiteral(" \\end{cases}");
      break;
    case MathTemplateKind::align:
      out = QStringLiteral("\\begin{aligned} ");
      end = QStringLiteral(" \\end{aligned}");
      break;
    default:
      break;
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const size_t i = size_t(r) * size_t(cols_) + size_t(c);
      // Row-major index: row 1, column 2 of a grid with 3 columns is cell 5.
      QString cell = i < parts.size() && !parts[i]->isEmpty() ? parts[i]->toLatex() : kThinSpace;
      // A sequence that holds only empty text nodes is not empty itself but renders as nothing, so
      // it needs the placeholder too.
      if (cell.isEmpty()) cell = kThinSpace;
      out += cell;
      if (c == cols_ - 1) continue;
      // The first column of cases is followed by a comma: three columns give "a, & b & c".
      if (kind == MathTemplateKind::cases) {
        out += c == 0 ? QStringLiteral(", & ") : QStringLiteral(" & ");
      } else if (kind == MathTemplateKind::align) {
        // Aligned columns pair up around an equals sign, so the separators alternate: four columns
        // give "a &= b & c &= d".
        out += c % 2 == 0 ? QStringLiteral(" &= ") : QStringLiteral(" & ");
      } else {
        out += QStringLiteral(" & ");
      }
    }
    // The row break goes between rows only, so no empty row follows the last one.
    if (r < rows_ - 1) out += QStringLiteral(" \\\\ ");
  }
  return out + end;
}

Json MathGridNode::toJson() const {
  Json out = Json::object();
  out["type"] = "grid";
  out["id"] = toStdString(id);
  out["kind"] = toStdString(memberName(kind));
  out["rows"] = rows_;
  out["cols"] = cols_;
  out["slots"] = partsJson(parts);
  return out;
}

std::unique_ptr<MathNode> MathGridNode::clone() const {
  return std::unique_ptr<MathNode>(new MathGridNode(id, kind, rows_, cols_, cloneParts()));
}

QString MathGridNode::partLabel(int index) const {
  if (index < 0) return QString();
  // With 3 columns, index 5 gives "(2, 3)".
  return QStringLiteral("(%1, %2)").arg(index / cols_ + 1).arg(index % cols_ + 1);
}

// Both limits count: a grid of 100 columns stops at 100 rows through the cell bound, long before
// the row bound.
bool MathGridNode::canAddRow() const {
  return rows_ < kMaxGridRows && (rows_ + 1) * cols_ <= kMaxGridCells;
}

bool MathGridNode::canAddColumn() const {
  return cols_ < kMaxGridColumns && rows_ * (cols_ + 1) <= kMaxGridCells;
}

bool MathGridNode::addRow() {
  if (!canAddRow()) return false;
  ++rows_;
  for (int c = 0; c < cols_; ++c) parts.push_back(std::make_unique<MathSequence>());
  return true;
}

// Destroys the removed sequences, so pointers into them, such as those from lastRowCells, must be
// dropped before the call.
bool MathGridNode::removeLastRow() {
  if (rows_ <= 1) return false;
  const size_t start = size_t(rows_ - 1) * size_t(cols_);
  const size_t stop = std::min(parts.size(), start + size_t(cols_));
  if (start < stop) parts.erase(parts.begin() + qsizetype(start), parts.begin() + qsizetype(stop));
  --rows_;
  return true;
}

bool MathGridNode::addColumn() {
  if (!canAddColumn()) return false;
  const int old = cols_;
  // Goes from the last row up, so that an insertion does not shift the positions still to be used.
  // For 2 × 2 cells a b c d it inserts at 4 and then at 2, giving a b _ c d _.
  for (int r = rows_ - 1; r >= 0; --r) {
    const size_t at = std::min(parts.size(), size_t(r) * size_t(old) + size_t(old));
    parts.insert(parts.begin() + qsizetype(at), std::make_unique<MathSequence>());
  }
  // Raised only after the loop, as the positions are computed from the old width.
  ++cols_;
  return true;
}

bool MathGridNode::removeLastColumn() {
  if (cols_ <= 1) return false;
  // Bottom to top again: with 2 rows of 3 it erases index 5 and then 2. The other order would
  // shift the second row before its cell is erased.
  for (int r = rows_ - 1; r >= 0; --r) {
    const size_t at = size_t(r) * size_t(cols_) + size_t(cols_ - 1);
    if (at < parts.size()) parts.erase(parts.begin() + qsizetype(at));
  }
  --cols_;
  return true;
}

std::vector<const MathSequence*> MathGridNode::lastRowCells() const {
  std::vector<const MathSequence*> cells;
  for (size_t i = size_t(rows_ - 1) * size_t(cols_); i < parts.size(); ++i) cells.push_back(parts[i].get());
  return cells;
}

std::vector<const MathSequence*> MathGridNode::lastColumnCells() const {
  std::vector<const MathSequence*> cells;
  for (int r = 0; r < rows_; ++r) {
    // For 2 rows of 3 this picks the cells 2 and 5.
    const size_t i = size_t(r) * size_t(cols_) + size_t(cols_ - 1);
    if (i < parts.size()) cells.push_back(parts[i].get());
  }
  return cells;
}

QString newMathTemplateNodeId() {
  static qint64 counter = 0;
  return nodeId("tmpl_", counter);
}

QString newMathGridNodeId() {
  static qint64 counter = 0;
  return nodeId("grid_", counter);
}

std::unique_ptr<MathCompositeNode> createMathNode(MathTemplateKind kind) {
  if (isGridKind(kind)) return std::make_unique<MathGridNode>(newMathGridNodeId(), kind, 2, 2);
  return std::make_unique<MathTemplateNode>(newMathTemplateNodeId(), kind);
}

}  // namespace vorlen::formula
