#pragma once
// The views of one case that the list and the detail page share: its stage badge, its tag chip, its card
// in the list, a label-and-value line, and one message of the conversation as a bubble.
#include <QDateTime>
#include <QWidget>
#include <optional>

#include "records.h"
#include "social/social_parts.h"

namespace vorlen::social {

// The stage's label and look, weight 500.
LabelBadge* feedbackStatusBadge(FeedbackCaseStatus status, QWidget* parent = nullptr);
// The tag names; nothing drawn for a case without tags.
LabelBadge* feedbackLabelChip(const std::optional<QString>& tagsCsv, QWidget* parent = nullptr);

// The stage, the tags and the time of the last activity, and under them the last message (two lines).
class FeedbackCaseCard : public QWidget {
  Q_OBJECT
 public:
  explicit FeedbackCaseCard(const FeedbackCase& feedbackCase,
                            const QDateTime& now = QDateTime::currentDateTime(), QWidget* parent = nullptr);
};

// "label：value" on one line; null when the value is null or blank.
QWidget* labelValueRow(const QString& label, const std::optional<QString>& value);

enum class BubbleKind { own, staff, system };
// System notes first, then the user's own messages, then the staff's.
BubbleKind bubbleKindOf(const FeedbackMessage& message);

// One message: own ones on the right with "我", the staff's on the left with the role's first character,
// system notes centred and italic.
class MessageBubble : public QWidget {
  Q_OBJECT
 public:
  explicit MessageBubble(const FeedbackMessage& message, QWidget* parent = nullptr);
  BubbleKind kind() const { return kind_; }

 private:
  BubbleKind kind_;
};

}  // namespace vorlen::social
