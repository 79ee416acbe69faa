#pragma once
// A table embed as documents show it: the caption, a structure warning, the table in a horizontally
// scrolling area, and in editors the hint that a tap edits the table (or only its caption).
#include <qcoro/qcorotask.h>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "table_embed_view.h"

class QScrollArea;

namespace vorlen::richtext::table {

class TableEmbedBlockView : public QWidget {
  Q_OBJECT
 public:
  // Awaited on a tap; it handles its own outcome.
  using EditHandler = std::function<QCoro::Task<void>()>;

  struct Options {
    bool readOnly = true;
    EditHandler editHandler;  // none: taps do nothing
    MediaSourceMap localMedia;
    CellImageResolver resolver;               // none: the core's resolver over localMedia
    std::optional<TableTextStyle> textStyle;  // the surrounding text's; the theme's body text when none
  };

  enum class EditAccess { none, wholeTable, captionOnly };

  // The embed's type ("table" or "custom") and data, as the editor holds them.
  TableEmbedBlockView(const QString& embedType, const Json& embedData, Options options,
                      QWidget* parent = nullptr);

  // The surrounding text's style (its size is set to 14); the parts are built again when it changes.
  void setTextStyle(const std::optional<TableTextStyle>& style);

  const std::optional<TableEmbedData>& table() const { return table_; }
  EditAccess editAccess() const { return access_; }
  // The parts shown; null when absent.
  QLabel* caption() const { return caption_; }
  QLabel* warning() const { return warning_; }
  QLabel* hint() const { return hint_; }
  QLabel* error() const { return error_; }
  TableEmbedView* tableView() const { return tableView_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // A tap's handler is running (further taps wait for it).
  bool editing() const { return editing_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  bool tappable(QPoint position) const;

  std::optional<TableEmbedData> table_;
  QString gridError_;
  Options options_;
  EditAccess access_ = EditAccess::none;
  QLabel* caption_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* error_ = nullptr;
  TableEmbedView* tableView_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  bool editing_ = false;
  bool pressed_ = false;
  bool rebuilding_ = false;
};

}  // namespace vorlen::richtext::table
