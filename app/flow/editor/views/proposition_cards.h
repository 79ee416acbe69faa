#pragma once
// A clue shown as an object of its own: its text (a clue's content with formulas inline, else its title,
// else a placeholder in italics), the clue card laid out for its surface (an embed or toolbar chip, a
// segment list row, a dialog row), and the compact chip label of the clue overlay. Each is one painting
// routine (a face: size and paint) and a small widget around it.
#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "records.h"
#include "richtext/embed_views/clue_card_tone.h"

namespace vorlen::editor_views {
class InlineTextLayout;
}

namespace vorlen::flow_editor {

using richtext::PropositionCardColors;
using richtext::PropositionCardSurface;

inline constexpr char kEmptyClue[] = "（空线索）";

// How a card is laid out on a surface.
struct PropositionCardLayout {
  QMarginsF margin;
  double paddingX = 0;
  double paddingY = 0;
  double gap = 8;
  double iconOffset = 0;
  bool framed = true;
  bool fullWidth = true;
  bool centred = false;
  bool compact = false;
};
PropositionCardLayout propositionCardLayout(PropositionCardSurface surface);

// The text of a clue at a width: `placeholder` italic when the clue shows nothing.
class PropositionTextFace {
 public:
  PropositionTextFace(const SolutionProposition& clue, QFont font, QColor color, std::optional<int> maxLines,
                      const QString& placeholder);
  QSizeF naturalSize() const;
  double heightFor(double width) const;
  void paint(QPainter& painter, const QPointF& topLeft, double width) const;
  bool isPlaceholder() const { return placeholder_; }
  // The lines as laid out at the width, formulas as their LaTeX.
  QStringList lines(double width) const;

 private:
  std::shared_ptr<editor_views::InlineTextLayout> layout_;
  bool placeholder_ = false;
};

class PropositionTextLabel : public QWidget {
  Q_OBJECT
 public:
  PropositionTextLabel(const SolutionProposition& clue, QFont font, QColor color, std::optional<int> maxLines,
                       const QString& placeholder, QWidget* parent = nullptr);
  const PropositionTextFace& face() const { return face_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PropositionTextFace face_;
};

struct PropositionCardInputs {
  SolutionProposition proposition;
  PropositionCardColors colors;
  PropositionCardSurface surface = PropositionCardSurface::editableEmbed;
  bool highlighted = false;
  std::function<void()> onTap;
  std::optional<QFont> font;
  std::optional<int> maxLines;
  QString placeholder = QString::fromUtf8(kEmptyClue);
  bool useHitTarget = false;
};

// The card: the clue icon in the accent colour (14), the gap, the text (13, the text colour, bolder
// when highlighted), framed by its surface (radius 6) or bare for dialog rows. Compact cards never grow
// beyond the width they are given, ending their text with an ellipsis.
class PropositionCard : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionCard(PropositionCardInputs inputs, QWidget* parent = nullptr);
  const PropositionCardInputs& inputs() const { return inputs_; }
  const PropositionTextFace& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSizeF sizeAt(double width) const;
  // The drawn card inside the widget's margins.
  QRectF cardBox() const;
  PropositionCardInputs inputs_;
  PropositionCardLayout layout_;
  PropositionTextFace text_;
};

// One clue in the overlay: tinted, iconed and bold while it is the traced clue, plain otherwise; two lines
// at most.
class PropositionChipLabel : public QWidget {
  Q_OBJECT
 public:
  PropositionChipLabel(const SolutionProposition& clue, bool active, QWidget* parent = nullptr);
  bool isActive() const { return active_; }
  const PropositionTextFace& text() const { return text_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PropositionTextFace makeText() const;
  SolutionProposition clue_;
  bool active_;
  PropositionTextFace text_;
};

}  // namespace vorlen::flow_editor
