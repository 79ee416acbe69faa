#pragma once
// The plain clue list under the clue strip of a field outside the flow editor: one chip per clue (a check
// mark when the field already holds the clue), a tap inserting the clue's card at the field's caret, and
// "全量插入" inserting every clue in list order.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "records.h"
#include "richtext/editor/rich_text_controller.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::toolbar {

// Replaces the selection by the clue's card (an invalid one: a caret before the final line break) and puts
// the caret right after the card.
void insertPropositionAtSelection(richtext::editor::RichTextController& controller,
                                  const SolutionProposition& clue);

class PropositionInsertChip : public QWidget {
  Q_OBJECT
 public:
  PropositionInsertChip(SolutionProposition clue, bool alreadyInField, std::function<void()> onTap,
                        QWidget* parent = nullptr);
  bool isAlreadyInField() const { return alreadyInField_; }
  bool showsPlaceholder() const { return placeholder_; }
  // The text as laid out at the chip's width.
  QStringList lines() const;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  double textWidth(int width) const;
  class Text;
  std::shared_ptr<Text> text() const;

  SolutionProposition clue_;
  bool alreadyInField_;
  bool placeholder_ = false;
  std::function<void()> onTap_;
};

class PropositionInsertPicker : public QWidget {
  Q_OBJECT
 public:
  PropositionInsertPicker(richtext::editor::RichTextController* fieldController,
                          std::vector<SolutionProposition> propositions, QWidget* parent = nullptr);

  // Null with one clue or none.
  QLabel* insertAllLink() const { return insertAll_; }
  std::vector<PropositionInsertChip*> chips() const;

 private:
  void rebuild();
  void insert(const SolutionProposition& clue);
  void insertAll();

  QPointer<richtext::editor::RichTextController> controller_;
  std::vector<SolutionProposition> propositions_;
  QLabel* insertAll_ = nullptr;
  QVBoxLayout* chips_ = nullptr;
};

}  // namespace vorlen::toolbar
