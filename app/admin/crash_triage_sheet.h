#pragma once
// The sheet with which a crash issue is reported to the developers: a decision, the tags (in the order
// they were switched on) and optional notes. "提交" gives them, "取消" or a dismissal nothing.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::views {
class TextArea;
}

namespace vorlen::admin {

using views::TextArea;

class Select;

struct CrashTriageResult {
  TriageDecision decision = TriageDecision::report;
  std::vector<FeedbackTagType> tags;
  std::optional<QString> extraNotes;
};

class CrashTriageSheet : public QWidget {
  Q_OBJECT
 public:
  explicit CrashTriageSheet(QWidget* parent = nullptr);
  // The notes trimmed, or none when that leaves nothing.
  CrashTriageResult result() const;

 private:
  Select* decision_;
  TextArea* notes_;
  std::vector<FeedbackTagType> tags_{FeedbackTagType::bug};
};

QCoro::Task<std::optional<CrashTriageResult>> openCrashTriageSheet(QWidget* context);

}  // namespace vorlen::admin
