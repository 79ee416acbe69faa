#pragma once
// The clue drawer under the node toolbar of the flow editor's segments: a bordered box whose header row
// opens and closes it ("插入线索") and shows why clues are worth using ("查看说明" opens the help); while
// open it shows the host's clue picker when one is given.
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace vorlen::toolbar {

// The help text: the common paragraphs and the numbered lines of the flow editor's drawer (with the
// editor's clue context) or of the simple one.
QString clueHelpText(bool withInsertContext);

class ClueDrawer : public QWidget {
  Q_OBJECT
 public:
  ClueDrawer(bool open, std::function<void()> onToggle, QString helpText, QString editorKey,
             QWidget* parent = nullptr);

  bool isOpen() const { return open_; }
  void setOpen(bool open);
  // Shown under the header while open; the drawer owns it. For a stem explanation's editor it sits in a
  // body keyed "vorlen-recording-probe-drawer-body:" and the editor key.
  void setPicker(QWidget* picker);
  const QString& helpText() const { return helpText_; }
  const QString& editorKey() const { return editorKey_; }
  QAbstractButton* disclosure() const { return disclosure_; }
  QAbstractButton* helpLink() const { return helpLink_; }
  // Opens the help in a dialog, without waiting for it.
  void showHelp();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  bool open_;
  std::function<void()> onToggle_;
  QString helpText_;
  QString editorKey_;
  QAbstractButton* disclosure_ = nullptr;
  QAbstractButton* helpLink_ = nullptr;
  QPointer<QWidget> picker_;
  QVBoxLayout* column_ = nullptr;
};

}  // namespace vorlen::toolbar
