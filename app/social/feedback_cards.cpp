/*
 * Builds the widgets for a feedback case and its messages from records passed in. The case card
 * and the message bubble are filled once, in their constructors, and keep no link to the record,
 * so changed data needs new widgets. For a message, bubbleKindOf picks the kind first, and that
 * kind then decides the header, colours, corners and side. The bubble's width comes from measuring
 * the text and header, and the row's layout shrinks it when space is short.
 */
#include "social/feedback_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/theme/theme_scope.h"
#include "frame/views/clamped_text.h"
#include "frame/views/themed_label.h"
#include "social/feedback_style.h"
#include "social/feedback_texts.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

LabelBadge* feedbackStatusBadge(FeedbackCaseStatus status, QWidget* parent) {
  auto* badge = new LabelBadge(feedbackStatusLabel(status), feedbackStatusVariant(status), status,
                               QFont::Medium, parent);
  badge->setObjectName(QStringLiteral("feedback-status-badge"));
  return badge;
}

LabelBadge* feedbackLabelChip(const std::optional<QString>& tagsCsv, QWidget* parent) {
  // A missing and an empty list of tags both give an empty label. A widget comes back either way,
  // so callers can place it in a row without a null test.
  const QString label = tagsCsv && !tagsCsv->isEmpty() ? formatFeedbackTags(tagsCsv) : QString();
  auto* chip = new LabelBadge(label, BadgeVariant::secondary, std::nullopt, QFont::Medium, parent);
  chip->setObjectName(QStringLiteral("feedback-label-chip"));
  return chip;
}

// The caller passes the current time in, so that the cards of one list can all be measured against
// the same moment.
FeedbackCaseCard::FeedbackCaseCard(const FeedbackCase& c, const QDateTime& now, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("feedback-case-card"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* time =
      new ThemedLabel(formatCaseTime(c.lastActivityAt, now), TextRole::mutedForeground, TextSize::small12);
  time->setObjectName(QStringLiteral("feedback-case-time"));
  column->addWidget(wrapRow({feedbackStatusBadge(c.status), feedbackLabelChip(c.tagsCsv), time},
                            feedback_style::kSmallGap));
  // Emptiness is tested after the mentions are stripped, so a preview that comes down to nothing
  // adds no blank line to the card.
  const QString preview = stripMentions(c.lastMessagePreview.value_or(QString()));
  if (!preview.isEmpty()) {
    auto* line = new views::ClampedText(preview, 2, TextRole::mutedForeground, TextSize::small12);
    line->setObjectName(QStringLiteral("feedback-case-preview"));
    column->addWidget(line);
  }
}

// The row has no parent yet: the caller has to place it in a layout or own it, after testing for
// null.
QWidget* labelValueRow(const QString& label, const std::optional<QString>& value) {
  const QString text = value.value_or(QString()).trimmed();
  if (text.isEmpty()) return nullptr;
  auto* row = new ThemedLabel(label + QStringLiteral("：") + text, TextRole::foreground, TextSize::body14);
  row->setObjectName(QStringLiteral("label-value-row"));
  row->setWordWrap(true);
  // QLabel would otherwise guess the format, and a value such as "<b>x</b>" would be shown as
  // markup instead of as typed.
  row->setTextFormat(Qt::PlainText);
  row->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return row;
}

// The system flag outranks the role: a note with isSystem set and the role user is still a system
// note. Any role other than user counts as staff.
BubbleKind bubbleKindOf(const FeedbackMessage& message) {
  if (message.isSystem) return BubbleKind::system;
  return message.authorRole == FeedbackRole::user ? BubbleKind::own : BubbleKind::staff;
}

namespace {

// Sets the alpha outright, from 0 to 100 percent: 25 gives 0.25, whatever alpha the colour had
// before.
QColor withAlpha(QColor color, int percent) {
  color.setAlphaF(percent / 100.0);
  return color;
}

// A round avatar with one character.
class LetterAvatar : public QWidget {
 public:
  LetterAvatar(const QString& letter, bool own, QWidget* parent)
      : QWidget(parent), letter_(letter), own_(own) {
    setFixedSize(feedback_style::kAvatarSize, feedback_style::kAvatarSize);
    setObjectName(QStringLiteral("message-avatar"));
    // The letter is painted, not held by a label, so assistive tools can learn it only from this
    // name.
    setAccessibleName(letter);
  }
  const QString& letter() const { return letter_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Colours are looked up at each paint, so after a theme change a repaint is enough.
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(own_ ? c.primary : c.muted);
    p.drawEllipse(QRectF(rect()));
    p.setPen(own_ ? c.primaryForeground : c.foreground);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, letter_);
  }

 private:
  QString letter_;
  bool own_;
};

// The bubble's card: the look of its kind, the corner towards the speaker less rounded.
class BubbleBox : public QFrame {
 public:
  BubbleBox(BubbleKind kind, QWidget* parent) : QFrame(parent), kind_(kind) {
    setObjectName(QStringLiteral("message-bubble-box"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    // These are the staff's colours. Own bubbles replace both, system notes only the fill.
    QColor fill = c.muted, border = c.border;
    if (kind_ == BubbleKind::own) {
      fill = withAlpha(c.primary, feedback_style::kOwnFill);
      border = withAlpha(c.primary, feedback_style::kOwnBorder);
    } else if (kind_ == BubbleKind::system) {
      fill = withAlpha(c.muted, feedback_style::kSystemFill);
    }
    // A pen one pixel wide is centred on its path. Moved in by half a pixel, the border of a box
    // 100 wide runs from 0.5 to 99.5 and covers whole pixels; on the bare rectangle its outer half
    // would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal big = feedback_style::kBubbleRadius;
    // At most one corner is the tail: bottom right for own messages, bottom left for staff. A
    // system note keeps four equal corners.
    const qreal bottomRight = kind_ == BubbleKind::own ? feedback_style::kBubbleTailRadius : big;
    const qreal bottomLeft = kind_ == BubbleKind::staff ? feedback_style::kBubbleTailRadius : big;
    QPainterPath path;
    // Runs clockwise from the end of the top left corner; each quadTo uses the square corner as
    // its control point.
    path.moveTo(r.left() + big, r.top());
    path.lineTo(r.right() - big, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + big);
    path.lineTo(r.right(), r.bottom() - bottomRight);
    path.quadTo(r.right(), r.bottom(), r.right() - bottomRight, r.bottom());
    path.lineTo(r.left() + bottomLeft, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bottomLeft);
    path.lineTo(r.left(), r.top() + big);
    path.quadTo(r.left(), r.top(), r.left() + big, r.top());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawPath(path);
  }

 private:
  BubbleKind kind_;
};

// The message's text; the bubble is as wide as the text needs, at most what the row leaves free.
class BubbleText : public ThemedLabel {
 public:
  BubbleText(const QString& text, bool system, QWidget* parent)
      : ThemedLabel(text, system ? TextRole::mutedForeground : TextRole::foreground, TextSize::body14,
                    parent) {
    setObjectName(QStringLiteral("message-text"));
    // Plain text shows a message as typed, and it keeps naturalWidth right, which measures the raw
    // characters.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setPixelSize(system ? feedback_style::kSystemPixelSize : feedback_style::kMessagePixelSize);
    if (system) {
      setAlignment(Qt::AlignCenter);
      QFont f = font();
      f.setItalic(true);
      setFont(f);
    }
  }
  // Measures the text as if it were never wrapped, splitting only at its own line breaks: lines of
  // 80 and 120 pixels give 122. It uses the current font, so a change of size or style has to come
  // before the call.
  int naturalWidth() const {
    const QFontMetrics m(font());
    int widest = 0;
    for (const QString& line : text().split(u'\n')) widest = std::max(widest, m.horizontalAdvance(line));
    return widest + 2;
  }
};

}  // namespace

MessageBubble::MessageBubble(const FeedbackMessage& message, QWidget* parent)
    : QWidget(parent), kind_(bubbleKindOf(message)) {
  setObjectName(QStringLiteral("message-bubble"));
  // Stored as a number, own 0, staff 1, system 2, so reordering BubbleKind changes what readers of
  // the property see.
  setProperty("kind", int(kind_));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(feedback_style::kSmallGap);
  auto* box = new BubbleBox(kind_, this);
  auto* inside = new QVBoxLayout(box);
  inside->setContentsMargins(feedback_style::kBubblePadding, feedback_style::kBubblePadding,
                             feedback_style::kBubblePadding, feedback_style::kBubblePadding);
  inside->setSpacing(4);
  const QString roleLabel = feedbackRoleLabel(message.authorRole);
  if (kind_ != BubbleKind::system) {
    auto* role = new ThemedLabel(roleLabel, TextRole::foreground, TextSize::small12, box);
    role->setObjectName(QStringLiteral("message-role"));
    role->setWeight(QFont::DemiBold);
    auto* time = new ThemedLabel(formatMessageTime(message.createdAt), TextRole::mutedForeground,
                                 TextSize::small12, box);
    time->setObjectName(QStringLiteral("message-time"));
    time->setPixelSize(11);
    auto* head = new QHBoxLayout;
    head->setSpacing(feedback_style::kSmallGap);
    head->addWidget(role);
    head->addWidget(time);
    head->addStretch(1);
    inside->addLayout(head);
  }
  auto* text = new BubbleText(stripMentions(message.contentPlain), kind_ == BubbleKind::system, box);
  inside->addWidget(text);
  const int chrome = 2 * feedback_style::kBubblePadding;
  // Wide enough for the header line too.
  int natural = text->naturalWidth();
  if (kind_ != BubbleKind::system) {
    // Item 0 is the header only because it was added to the layout first. In a system note item 0
    // is the text, whose layout() is null, hence the condition. Anything inserted above the header
    // would break this line. A text of 40 pixels under a header of 150 gives 150.
    natural = std::max(natural, inside->itemAt(0)->layout()->sizeHint().width());
  }
  box->setProperty("naturalWidth", natural + chrome);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The cap keeps a short message from stretching across the row, while the Preferred policy lets
  // a long one become narrower and wrap.
  box->setMaximumWidth(natural + chrome);
  switch (kind_) {
    case BubbleKind::own:
      row->addStretch(1);
      // The box's stretch of 100 against 1 gives it nearly all the free width up to its cap, and
      // the spacer takes the rest. With 400 pixels free, a box capped at 200 leaves 200 empty, and
      // one capped at 600 gets about 396.
      row->addWidget(box, 100);
      row->addWidget(new LetterAvatar(QStringLiteral("我"), true, this), 0, Qt::AlignTop);
      break;
    case BubbleKind::staff:
      row->addWidget(new LetterAvatar(roleLabel.left(1), false, this), 0, Qt::AlignTop);
      row->addWidget(box, 100);
      row->addStretch(1);
      break;
    case BubbleKind::system:
      row->addStretch(1);
      row->addWidget(box, 100);
      row->addStretch(1);
      break;
  }
}

}  // namespace vorlen::social
