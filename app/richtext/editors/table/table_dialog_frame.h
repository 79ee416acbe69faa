#pragma once
// The pieces both table dialogs are made of: the dialog card with its title row and "保存" / "取消", the
// body surface with the caption field, notices and toolbar over the grid area, the toolbar and its
// groups, and the notice that cell styles are kept but not edited.
#include <qcoro/qcorotask.h>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <optional>

#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "table_run_style.h"

class QScrollArea;

namespace vorlen::richtext::table {

// The largest size of the table dialogs: min(0.92 × width, 900) wide, 0.82 × height tall.
QSizeF tableDialogBounds(QSizeF screen);
// The size the dialogs measure themselves against: the window of the widget.
QSizeF tableDialogScreen(const QWidget* widget);

// The theme's text at 14 (the cells' style), and the header style made of it: semi-bold, muted.
TableTextStyle tableDialogCellStyle(const QWidget* widget);
TableTextStyle tableDialogHeaderStyle(const QWidget* widget);
// The theme's 12 px text, optionally italic or semi-bold.
QFont tableDialogSmallFont(const QWidget* widget, bool italic, int weight = 400);

// A plain-text label that takes its font and colour from the theme again whenever the theme changes.
class TableThemedLabel : public QLabel {
  Q_OBJECT
 public:
  struct Look {
    QFont font;
    QColor colour;
  };
  using LookOf = std::function<Look(const QWidget*)>;

  TableThemedLabel(const QString& text, LookOf look, bool wrap, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void apply();
  LookOf look_;
  bool applying_ = false;
};
// Small text in the muted foreground colour, italic or not.
TableThemedLabel* tableMutedSmallLabel(const QString& text, bool italic, QWidget* parent = nullptr);

// A borderless one-line field in the header style whose placeholder is italic and of regular weight.
class TableCaptionField : public QLineEdit {
  Q_OBJECT
 public:
  TableCaptionField(const QString& key, const TableTextStyle& headerStyle, QWidget* parent = nullptr);

  const QString& placeholder() const { return placeholder_; }
  void setHeaderStyle(const TableTextStyle& style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString placeholder_;
  TableTextStyle style_;
};

// A labelled group of toolbar items, 6 px apart.
class TableToolbarGroup : public QWidget {
  Q_OBJECT
 public:
  TableToolbarGroup(const QString& label, QList<QWidget*> items, const QString& key,
                    QWidget* parent = nullptr);
};

// The groups in one horizontally scrolling line; "工具条可横滑" below it while it is narrower than 480 px.
class TableToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TableToolbar(QList<TableToolbarGroup*> groups, QWidget* parent = nullptr);

  QScrollArea* strip() const { return strip_; }
  QLabel* scrollHint() const { return hint_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollArea* strip_;
  QLabel* hint_;
};

// "格底色/边框/对齐只读，保存原样保留".
QLabel* tableReadonlyStyleNotice(const QString& key, QWidget* parent = nullptr);

// The surface under the title: the header (caption field, structure error, leading notice, toolbar,
// read-only notice; scrolling once it passes its height) and the grid area below taking the rest.
class TableDialogBody : public QWidget {
  Q_OBJECT
 public:
  struct Parts {
    QString captionKey;
    QList<TableToolbarGroup*> groups;
    QWidget* gridArea = nullptr;
    QWidget* leadingNotice = nullptr;
  };
  TableDialogBody(Parts parts, QWidget* parent = nullptr);

  TableCaptionField* captionField() const { return caption_; }
  TableToolbar* toolbar() const { return toolbar_; }
  QScrollArea* headerScroll() const;
  // "表格结构异常：" + the message; hidden for an empty message.
  void setStructureError(const QString& message);
  QLabel* structureError() const { return error_; }
  // Shown below the toolbar; null hides it (the body takes ownership).
  void setReadonlyNotice(QWidget* notice);
  QWidget* readonlyNotice() const { return notice_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Header;
  void applyTheme();
  void fitHeader();

  Header* header_;
  QWidget* headerContent_;
  TableCaptionField* caption_;
  QLabel* error_;
  TableToolbar* toolbar_;
  QWidget* notice_ = nullptr;
  QWidget* noticeGap_;
  bool applying_ = false;
};

// The dialog card: title (and a trailing button after 12 px), the body at a fixed height of
// min(0.82 × window height, what the window leaves), then "保存" and "取消".
class TableDialogFrame : public views::KitDialog {
  Q_OBJECT
 public:
  TableDialogFrame(const QString& title, std::function<void()> onCancel, QWidget* trailing = nullptr,
                   QWidget* parent = nullptr);

  // The body between the title and the actions (set once).
  void setBody(QWidget* body);
  // None disables "保存".
  void setSaveAction(std::function<void()> onSave);
  views::KitButton* saveButton() const { return save_; }
  views::KitButton* cancelButton() const { return cancel_; }
  QWidget* dialogBody() const { return body_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 private:
  QWidget* body_ = nullptr;
  views::KitButton* save_;
  views::KitButton* cancel_;
  std::function<void()> onSave_;
};

// A confirmation over the dialog: "取消", then the confirming button with its label in the destructive
// colour; true only for that button (a dismissal is no).
QCoro::Task<bool> confirmTableAction(QWidget* context, QString title, QString text, QString confirmLabel);

}  // namespace vorlen::richtext::table
