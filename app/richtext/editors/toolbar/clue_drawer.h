#pragma once
// The clue drawer under the node toolbar: a bordered box whose header is the clue strip (the disclosure
// "插入线索", the insert-empty button and the help); while open it shows the host's clue picker under it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/proposition_picker_data.h"

class QAbstractButton;
class QVBoxLayout;

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::toolbar {

class PropositionDisclosure;
class PropositionToolbar;

// The help text: the common paragraphs and the numbered lines of the flow editor's drawer (with the
// editor's picker data) or of the simple one.
QString clueHelpText(bool withPickerData);

class ClueDrawer : public QWidget {
  Q_OBJECT
 public:
  ClueDrawer(bool open, std::function<void()> onToggle, QString helpText, QString editorKey,
             QWidget* parent = nullptr, std::optional<flow::PropositionPickerData> pickerData = std::nullopt);

  bool isOpen() const { return open_; }
  void setOpen(bool open);
  // The insert-empty button follows the data.
  void setPickerData(std::optional<flow::PropositionPickerData> data);
  // Shown under the header while open; the drawer owns it. For a stem explanation's editor it sits in a
  // body keyed "vorlen-recording-probe-drawer-body:" and the editor key.
  void setPicker(QWidget* picker);
  QWidget* picker() const { return picker_; }
  const QString& helpText() const { return helpText_; }
  const QString& editorKey() const { return editorKey_; }
  PropositionToolbar* strip() const { return strip_; }
  PropositionDisclosure* disclosure() const;
  QAbstractButton* insertEmptyButton() const;
  shell::HelpPopoverButton* helpButton() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  bool open_;
  QString helpText_;
  QString editorKey_;
  PropositionToolbar* strip_ = nullptr;
  QPointer<QWidget> picker_;
  QVBoxLayout* column_ = nullptr;
};

}  // namespace vorlen::toolbar
