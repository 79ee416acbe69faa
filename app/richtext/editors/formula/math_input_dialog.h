#pragma once
// The formula dialog: a formula built from templates level by level or typed as LaTeX, with a typeset
// preview and a font size. Opened for the formula at a caret it replaces that formula in place and keeps
// its template id; opened for a new one it replaces the selection.
#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "math_embed.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/formula/math_builder_session.h"
#include "richtext/editors/formula/math_input_state.h"
#include "richtext/embed_views/math_embed_edits.h"

class QPlainTextEdit;
class QSlider;

namespace vorlen::formula {

class MathBuilderView;

struct MathInputDialogOptions {
  std::optional<QString> initialLatex;
  std::optional<double> initialFontSize;
  std::optional<Json> initialVisual;
  // Receives the confirmed formula; without it the dialog writes a new formula over the selection.
  std::function<void(const richtext::MathEmbedData&)> onSubmit;
};

// The typeset LaTeX at a size in an outlined box; "公式语法错误" for LaTeX the typesetter refuses,
// "请填写公式参数" for none.
class MathPreviewBox : public QWidget {
  Q_OBJECT
 public:
  explicit MathPreviewBox(QWidget* parent = nullptr);
  void show(const QString& latex, double fontSize);
  // What the box shows: empty, typeset or the error.
  enum class Shown { empty, formula, error };
  Shown shown() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString latex_;
  double fontSize_ = 18;
};

class MathInputDialog : public QFrame {
  Q_OBJECT
 public:
  // `window` gives the width the body takes: clamp(0.92 × width, 360, 900).
  MathInputDialog(richtext::editor::RichTextController* controller, MathInputDialogOptions options,
                  QSize window, QWidget* parent = nullptr);
  ~MathInputDialog() override;

  MathBuilderSession* session() const { return session_; }
  MathInputDialogController* state() const { return state_; }
  MathCodeInput* codeInput() const { return code_; }
  MathBuilderView* builderView() const { return builderView_; }
  QAbstractButton* submitButton() const { return submit_; }
  QAbstractButton* cancelButton() const { return cancel_; }
  QAbstractButton* modeButton(MathInputMode mode) const;
  QPlainTextEdit* codeField() const { return codeField_; }
  MathPreviewBox* preview() const { return preview_; }
  QAbstractButton* fontSizeButton() const { return sizeButton_; }
  QSlider* fontSizeSlider() const { return slider_; }
  QString title() const { return title_; }
  QString currentLatex() const;

  void submit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  QWidget* fontSizeRow();

  QPointer<richtext::editor::RichTextController> target_;
  MathInputDialogOptions options_;
  QString title_;
  MathInputDialogController* state_;
  MathCodeInput* code_;
  MathBuilderSession* session_;
  QAbstractButton* visualButton_ = nullptr;
  QAbstractButton* customButton_ = nullptr;
  MathPreviewBox* preview_ = nullptr;
  QWidget* codeView_ = nullptr;
  MathBuilderView* builderView_ = nullptr;
  QPlainTextEdit* codeField_ = nullptr;
  QAbstractButton* sizeButton_ = nullptr;
  QSlider* slider_ = nullptr;
  QWidget* sliderRange_ = nullptr;
  QAbstractButton* submit_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  bool closed_ = false;
};

// Shows the dialog over the context through the scoped dialog; completes when it has closed.
QCoro::Task<void> showMathInputDialog(QWidget* context, richtext::editor::RichTextController* controller,
                                      MathInputDialogOptions options = {});
// For a formula found in the controller's document: a confirmed edit replaces it at its offset and keeps its
// template id.
QCoro::Task<void> showMathInputDialogFor(QWidget* context, richtext::editor::RichTextController* controller,
                                         richtext::LocatedMathEmbed formula);
// The formula buttons' rule: the formula at the caret is edited, otherwise a new one is inserted. Returns at
// once.
void openMathInputDialogAtCaret(QWidget* context, richtext::editor::RichTextController* controller);

}  // namespace vorlen::formula
