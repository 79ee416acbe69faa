#pragma once
// The frames of the solution flow's panels: the rounded card around the editor's canvas pane and the
// flow preview panel (outlined in the destructive colour while the flow has issues), the background
// behind a canvas, a panel's header row (icon, bold title, trailing actions) and the keyed column that
// holds the step workspace's docked toolbar.
#include <QIcon>
#include <QMargins>
#include <QWidget>
#include <optional>
#include <vector>

#include "frame/views/icons.h"

class QLabel;

namespace vorlen::flow_editor {

struct FlowCardFrameInputs {
  std::optional<QMargins> outerPadding;
  QMargins innerPadding;
  bool hasError = false;
  bool clipContent = false;
};

class FlowCardFrame : public QWidget {
  Q_OBJECT
 public:
  FlowCardFrame(QWidget* child, FlowCardFrameInputs inputs, QWidget* parent = nullptr);
  void setHasError(bool hasError);
  bool hasError() const { return inputs_.hasError; }
  // The outline's colour where the frame sits.
  QColor outlineColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF cardRect() const;
  FlowCardFrameInputs inputs_;
};

// Paints the theme's background behind its child.
class FlowPreviewFrame : public QWidget {
  Q_OBJECT
 public:
  explicit FlowPreviewFrame(QWidget* child, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

struct FlowPanelHeaderInputs {
  QString title;
  views::AppIcon icon = views::AppIcon::document;
  std::vector<QWidget*> actions;
  bool hasError = false;
  bool accentTitle = false;
  bool bottomBorder = false;
  bool cardBackground = false;
  QMargins padding;
  int iconSize = 16;
  std::optional<int> fontSize;
};

class FlowPanelHeader : public QWidget {
  Q_OBJECT
 public:
  explicit FlowPanelHeader(FlowPanelHeaderInputs inputs, QWidget* parent = nullptr);
  QLabel* title() const { return title_; }
  // The colours of icon and title where the header sits: the error look wins over the accent.
  QColor iconColor() const;
  QColor titleColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyColors();
  FlowPanelHeaderInputs inputs_;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
};

// A full-width column on the background colour, under a key that its host finds it by.
class KeyedColumn : public QWidget {
  Q_OBJECT
 public:
  KeyedColumn(const QString& key, const std::vector<QWidget*>& children, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlen::flow_editor
