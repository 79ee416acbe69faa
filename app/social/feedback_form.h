#pragma once
// The dialog that files a new case: title, content and any of the three tags. "提交" refuses a blank
// title or content with the form's own error; "取消" and a tap beside the dialog give nothing.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::views {
class LineField;
class TextArea;
}  // namespace vorlen::views

class QLabel;

namespace vorlen::social {

struct FeedbackDraft {
  QString title;
  QString content;
  // In the order they were chosen.
  std::vector<FeedbackTagType> tags;
};

inline const QString kFeedbackFormIncomplete = QStringLiteral("请填写标题和内容后再提交。");

// The form's body (fields, error line, tag chips) with its two actions.
class FeedbackForm : public QWidget {
  Q_OBJECT
 public:
  explicit FeedbackForm(QWidget* parent = nullptr);
  views::LineField* titleField() const { return title_; }
  views::TextArea* contentField() const { return content_; }
  const std::vector<FeedbackTagType>& tags() const { return tags_; }
  // The draft when title and content hold more than blanks; otherwise the error shows and none.
  std::optional<FeedbackDraft> submit();

 private:
  void toggle(FeedbackTagType tag, bool on);

  views::LineField* title_;
  views::TextArea* content_;
  QLabel* error_;
  std::vector<FeedbackTagType> tags_;
};

// Opens the form in a dialog titled "新建反馈"; the draft when submitted.
QCoro::Task<std::optional<FeedbackDraft>> showFeedbackForm(QWidget* context);

}  // namespace vorlen::social
