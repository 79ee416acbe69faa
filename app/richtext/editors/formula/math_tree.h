#pragma once
// The formula tree of the builder: sequences of text fragments, template nodes with one sequence per
// slot and grid nodes (matrix, cases, aligned lines) with one sequence per cell, row-major. Nodes and
// sequences have identity: the builder's path points into the tree, so sequences own their nodes and
// composite nodes their part sequences through stable heap objects. The JSON form is what a formula
// embed stores as its "visual".
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "math_template_kind.h"
#include "runtime/json.h"

namespace vorlen::formula {

class MathNode;

class MathSequence {
 public:
  MathSequence() = default;
  MathSequence(MathSequence&&) = default;
  MathSequence& operator=(MathSequence&&) = default;

  std::vector<std::unique_ptr<MathNode>> elements;

  bool isEmpty() const { return elements.empty(); }
  // "\;" for an empty sequence, else the nodes' LaTeX joined with nothing between.
  QString toLatex() const;
  // {"elements": [...]}.
  Json toJson() const;
  MathSequence clone() const;

  // Nothing unless the value is an object whose "elements" is a list; unreadable entries are skipped.
  static std::optional<MathSequence> fromJson(const Json& value);
};

class MathNode {
 public:
  enum class Type { text, templateNode, grid };

  virtual ~MathNode() = default;
  virtual Type type() const = 0;
  virtual QString toLatex() const = 0;
  virtual Json toJson() const = 0;
  virtual std::unique_ptr<MathNode> clone() const = 0;

  bool isComposite() const { return type() != Type::text; }

  // Nothing for values that are no node of a known type, a kind that does not parse, or empty text.
  static std::unique_ptr<MathNode> fromJson(const Json& value);

 protected:
  MathNode() = default;
  MathNode(const MathNode&) = default;
};

class MathTextNode final : public MathNode {
 public:
  explicit MathTextNode(QString text) : text(std::move(text)) {}
  QString text;  // LaTeX as the author typed it, emitted unchanged

  Type type() const override { return Type::text; }
  QString toLatex() const override { return text; }
  Json toJson() const override;
  std::unique_ptr<MathNode> clone() const override;
};

// A template or grid node: what the builder can open. Its parts are a template's slots or a grid's
// cells.
class MathCompositeNode : public MathNode {
 public:
  QString id;
  MathTemplateKind kind = MathTemplateKind::fraction;
  std::vector<std::unique_ptr<MathSequence>> parts;

  int partCount() const { return int(parts.size()); }
  MathSequence* part(int index) const;
  int indexOfPart(const MathSequence* sequence) const;
  // A slot's label, or "(row, column)" one-based for a grid cell; empty for a slot the kind has no
  // label for.
  virtual QString partLabel(int index) const = 0;

 protected:
  MathCompositeNode(QString id, MathTemplateKind kind) : id(std::move(id)), kind(kind) {}
  std::vector<std::unique_ptr<MathSequence>> cloneParts() const;
};

class MathTemplateNode final : public MathCompositeNode {
 public:
  // One empty slot per slot label of the kind.
  MathTemplateNode(QString id, MathTemplateKind kind);

  Type type() const override { return Type::templateNode; }
  QString toLatex() const override;
  Json toJson() const override;
  std::unique_ptr<MathNode> clone() const override;
  QString partLabel(int index) const override;
};

// Bounds of a grid, so that a stored grid cannot ask for an unbounded number of cells.
inline constexpr int kMaxGridRows = 1000;
inline constexpr int kMaxGridColumns = 1000;
inline constexpr int kMaxGridCells = 10000;

class MathGridNode final : public MathCompositeNode {
 public:
  // rows × cols empty cells; the sizes are brought within the bounds.
  MathGridNode(QString id, MathTemplateKind kind, int rows, int cols);
  // With the given cells, padded to rows × cols; a longer list is kept.
  MathGridNode(QString id, MathTemplateKind kind, int rows, int cols,
               std::vector<std::unique_ptr<MathSequence>> cells);

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  Type type() const override { return Type::grid; }
  QString toLatex() const override;
  Json toJson() const override;
  std::unique_ptr<MathNode> clone() const override;
  QString partLabel(int index) const override;

  bool canAddRow() const;
  bool canAddColumn() const;
  // Each answers false and changes nothing when it would leave the bounds (or the last row or column).
  bool addRow();
  bool removeLastRow();
  bool addColumn();
  bool removeLastColumn();

  // The cells the removal of the last row or column would take, in cell order.
  std::vector<const MathSequence*> lastRowCells() const;
  std::vector<const MathSequence*> lastColumnCells() const;

 private:
  int rows_ = 1;
  int cols_ = 1;
};

// "tmpl_" + n + "_" + microseconds since 1970, and "grid_" likewise; one counter each.
QString newMathTemplateNodeId();
QString newMathGridNodeId();

// A new node of the kind: a 2 × 2 grid of empty cells for the grid kinds, else a template with one
// empty sequence per slot.
std::unique_ptr<MathCompositeNode> createMathNode(MathTemplateKind kind);

}  // namespace vorlen::formula
