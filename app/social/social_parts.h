#pragma once
// Pieces the feedback and report pages share: the page header, a scrolling column that reloads when it
// is pulled past its top, badges, selectable chips, list tiles in a rounded group, skeleton tiles,
// alerts and a row that wraps.
#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "records.h"
#include "social/feedback_texts.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::social {

// The header bar: the back button and the title.
QWidget* pageHeader(const QString& title, QWidget* parent = nullptr);

// A centred column that scrolls. Pulled down past its top (the wheel or a drag) or with F5 it runs its
// refresh action, one at a time, showing "正在刷新…" above the content meanwhile.
class RefreshColumn : public QScrollArea {
  Q_OBJECT
 public:
  explicit RefreshColumn(QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }
  // Empties the column (its widgets are deleted after the current work).
  void clear();
  void setRefreshAction(std::function<QCoro::Task<void>()> action) { action_ = std::move(action); }
  // As a pull does: nothing while a refresh runs.
  void startRefresh();
  bool refreshing() const { return refreshing_; }

 signals:
  void refreshFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QVBoxLayout* column_;
  QLabel* indicator_;
  std::function<QCoro::Task<void>()> action_;
  bool refreshing_ = false;
  int pulledWheel_ = 0;
  std::optional<int> dragStartY_;
};

// Lays the page out as the header with the title above a refreshing column (named `columnName`) that
// runs the page's pullToRefresh while the page lives; the page's layout takes what goes below.
RefreshColumn* addRefreshingBody(QWidget* page, const QString& title, const QString& columnName,
                                 std::function<QCoro::Task<void>()> refresh);
template <class Page>
RefreshColumn* addRefreshingBody(Page* page, const QString& title, const QString& columnName) {
  QPointer<Page> self(page);
  return addRefreshingBody(page, title, columnName, [self]() -> QCoro::Task<void> {
    if (self) co_await self->pullToRefresh();
  });
}

// A small rounded label: primary, secondary or destructive; the "处理中" stage gets a highlighted look.
// An empty label draws nothing.
class LabelBadge : public QWidget {
  Q_OBJECT
 public:
  LabelBadge(const QString& label, BadgeVariant variant,
             std::optional<FeedbackCaseStatus> status = std::nullopt, int weight = 500,
             QWidget* parent = nullptr);
  const QString& label() const { return label_; }
  BadgeVariant variant() const { return variant_; }
  bool highlighted() const { return highlighted_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyFont();
  QString label_;
  BadgeVariant variant_;
  bool highlighted_;
  int weight_;
};

// A pill that is chosen or not; chosen, it is tinted with the primary colour. Its owner decides what a
// press changes.
class SelectChip : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SelectChip(const QString& text, QWidget* parent = nullptr);
  bool isChosen() const { return chosen_; }
  void setChosen(bool chosen);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool chosen_ = false;
};

// A pressable row: an optional leading icon, the title on one line (cut with an ellipsis), an optional
// view under it and an optional chevron at the end.
class ListTile : public QAbstractButton {
  Q_OBJECT
 public:
  ListTile(const QString& title, QWidget* subtitle, std::optional<views::AppIcon> leading = std::nullopt,
           bool chevron = true, QWidget* parent = nullptr);
  QString title() const { return text(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered_ = false;
};

// A rounded, bordered group of rows with a line between them.
class TileGroup : public QFrame {
  Q_OBJECT
 public:
  explicit TileGroup(QWidget* parent = nullptr);
  void addTile(QWidget* tile);
  int tileCount() const { return count_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* rows_;
  int count_ = 0;
};

// A group of placeholder tiles keyed "<prefix><index>".
QWidget* skeletonTiles(const QString& keyPrefix, int count);

// A bordered note with an icon, a title and a text, and an optional action under them.
class NoticeAlert : public QFrame {
  Q_OBJECT
 public:
  NoticeAlert(views::AppIcon icon, const QString& title, const QString& text, bool destructive,
              QWidget* action = nullptr, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool destructive_;
};

// Waits until the page is gone (closed and deleted); at once when it is gone already.
QCoro::Task<void> untilGone(QPointer<QWidget> page);
// Pushes the location through the router of the context and waits until the page it shows is gone.
QCoro::Task<void> pushAndWait(QWidget* context, QString location);

// A row of widgets that wraps when the width is used up.
QWidget* wrapRow(const QList<QWidget*>& items, int gap);

}  // namespace vorlen::social
