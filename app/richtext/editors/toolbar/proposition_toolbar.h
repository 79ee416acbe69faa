#pragma once
// The clue strip of the node toolbar: the disclosure "插入线索" with its chevron (the host keeps whether
// it is open), a button that creates an empty clue at the field's caret (only with the flow editor's picker
// data), and the help on why clues are worth using.
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/proposition_picker_data.h"

class QHBoxLayout;

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::toolbar {

struct PropositionToolbarInputs {
  bool expanded = false;
  std::function<void()> onToggle;
  std::optional<flow::PropositionPickerData> pickerData;
  QString helpText;
};

// A tap or Enter toggles; announced as a button named "插入线索" with its expanded state.
class PropositionDisclosure : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PropositionDisclosure(QWidget* parent = nullptr);
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  bool chevronPointsUp() const { return expanded_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool expanded_ = false;
};

class PropositionToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit PropositionToolbar(PropositionToolbarInputs inputs, QWidget* parent = nullptr);

  void setInputs(PropositionToolbarInputs inputs);
  const PropositionToolbarInputs& inputs() const { return inputs_; }
  void setPickerData(std::optional<flow::PropositionPickerData> data);

  PropositionDisclosure* disclosure() const { return disclosure_; }
  QAbstractButton* insertEmptyButton() const { return insertEmpty_; }
  shell::HelpPopoverButton* helpButton() const { return help_; }

 private:
  void apply();

  PropositionToolbarInputs inputs_;
  PropositionDisclosure* disclosure_;
  QAbstractButton* insertEmpty_;
  shell::HelpPopoverButton* help_ = nullptr;
  QHBoxLayout* row_;
};

}  // namespace vorlen::toolbar
