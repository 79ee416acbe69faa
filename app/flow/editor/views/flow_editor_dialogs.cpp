/*
 * Asks the editor's three questions as coroutines that share one pattern. Each lists the actions
 * with the value it answers with, passes showActionDialog a callback that builds the body, awaits
 * a std::any and casts it back to its own result type. The two deletion dialogs stack their lines
 * in a column and wrap it in a scroll area bounded by the window's height. The clue deletion can
 * also be answered from inside its body, where a location link closes the dialog with its own
 * result.
 */
#include "flow/editor/views/flow_editor_dialogs.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "flow/editor/views/flow_dialogs_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::flow_editor {

using namespace dialogs_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// A scroll area as tall as its content wants, up to a bound; a tall body scrolls inside it.
class CappedScroll : public QScrollArea {
 public:
  CappedScroll(QWidget* content, int maxHeight) : maxHeight_(maxHeight) {
    setObjectName(QStringLiteral("flow-dialog-body"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width, so long lines wrap again; with the horizontal bar
    // off, anything wider could not be reached.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    setMinimumWidth(kBodyWidth);
    setMaximumHeight(maxHeight_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Wrapped labels grow taller as they get narrower, so the height is asked for at a real width,
  // never below kBodyWidth. With a bound of 540, content wanting 200 gives 200, and content
  // wanting 700 gives 540 and scrolls.
  QSize sizeHint() const override {
    const QWidget* content = widget();
    const int width = std::max(kBodyWidth, viewport()->width());
    const int wanted =
        content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return {kBodyWidth, std::min(wanted, maxHeight_)};
  }
  // The minimum height equals the hint, so a layout does not squeeze a short body into scrolling
  // while its content would fit.
  QSize minimumSizeHint() const override { return {kBodyWidth, std::min(sizeHint().height(), maxHeight_)}; }

 private:
  int maxHeight_;
};

// A weight of 0 leaves the label's own weight untouched.
ThemedLabel* paragraph(const QString& text, TextRole role = TextRole::foreground, int weight = 0) {
  auto* label = new ThemedLabel(text, role, TextSize::body14);
  label->setWordWrap(true);
  if (weight) label->setWeight(weight);
  return label;
}

QVBoxLayout* column(QWidget* content) {
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kLineGap);
  return layout;
}

// "· label" in the primary colour, underlined at half strength; a tap closes the dialog with the jump.
class LocationLink : public QAbstractButton {
 public:
  LocationLink(const QString& label, std::function<void(QAbstractButton*)> tap) {
    setText(QStringLiteral("· ") + label);
    setAccessibleName(QStringLiteral("跳转到") + label);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(0, kLinkPaddingY, 0, kLinkPaddingY);
    // The handler receives the button itself, from which closeScopedDialog is told which dialog to
    // close.
    connect(this, &QAbstractButton::clicked, this, [this, tap = std::move(tap)] { tap(this); });
  }
  // The padding is added by hand because paintEvent places the text itself: a font height of 17
  // gives 17 + 2 * 3 + 2 = 25.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2 * kLinkPaddingY + 2};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor primary = theme::ThemeScope::themeOf(this).colors.primary;
    QPainter p(this);
    const QFontMetrics metrics(font());
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width());
    // drawText takes the baseline, not the top edge, hence the ascent below the upper padding.
    const int baseline = kLinkPaddingY + metrics.ascent();
    p.setPen(primary);
    p.drawText(QPoint(0, baseline), shown);
    QColor line = primary;
    line.setAlphaF(kLinkUnderlineOpacity);
    p.setPen(line);
    // The underline is measured on the elided text, so it ends with what is drawn and not with the
    // full label.
    p.drawLine(0, baseline + 2, metrics.horizontalAdvance(shown), baseline + 2);
  }
};

}  // namespace

QWidget* cappedDialogBody(QWidget* content, const QWidget* context, double share) {
  const QWidget* window = context ? context->window() : nullptr;
  const int height = window ? window->height() : 0;
  return new CappedScroll(content, std::max(kMinBodyHeight, int(height * share)));
}

QCoro::Task<std::optional<bool>> showStepDeletionDialog(QWidget* context, StepDeletionPrompt prompt) {
  // The third field is the value the dialog completes with. It has to be exactly a bool, or the
  // cast after the await finds nothing.
  std::vector<views::DialogAction> actions{
      {QString::fromUtf8(step_texts::kCancel), views::ButtonVariant::outline, false,
       QStringLiteral("step-delete-cancel")},
      {QString::fromUtf8(step_texts::kDelete), views::ButtonVariant::destructive, true,
       QStringLiteral("step-delete-confirm")}};
  const QStringList lines = prompt.bodyLines();
  const QStringList headings{QString::fromUtf8(step_texts::kUpstreamHeading),
                             QString::fromUtf8(step_texts::kDownstreamHeading)};
  // The body is built in a callback, so the context is held weakly: if it is gone by then, the
  // pointer reads null and the minimum height applies.
  const QPointer<QWidget> where(context);
  auto asking = views::showActionDialog(
      context, prompt.title,
      [lines, headings, where]() -> QWidget* {
        auto* content = new QWidget;
        QVBoxLayout* layout = column(content);
        for (int i = 0; i < lines.size(); ++i) {
          // Headings are recognised by comparing text with the two heading constants, so the
          // prompt must use these same strings. The first line is never treated as a heading.
          const bool heading = i > 0 && headings.contains(lines[i]);
          // The layout already puts kLineGap between two lines, so 12 - 4 = 8 more brings the gap
          // above a heading to kSectionGap.
          if (heading) layout->addSpacing(kSectionGap - kLineGap);
          auto* line = paragraph(lines[i], i == 0 ? TextRole::foreground : TextRole::mutedForeground,
                                 heading ? kHeadingWeight : 0);
          line->setObjectName(QStringLiteral("step-delete-line-%1").arg(i));
          layout->addWidget(line);
        }
        layout->addStretch(1);
        return cappedDialogBody(content, where, kStepDeleteShare);
      },
      std::move(actions), QStringLiteral("step-delete-dialog"));
  const std::optional<std::any> answer = co_await std::move(asking);
  // The pointer form of any_cast returns null instead of throwing, so a dismissed dialog and a
  // value of another type both end as no answer, distinct from the false of the cancel button.
  const bool* chosen = answer ? std::any_cast<bool>(&*answer) : nullptr;
  if (!chosen) co_return std::nullopt;
  co_return *chosen;
}

QCoro::Task<std::optional<PropositionDeleteDialogResult>> showPropositionDeleteDialog(
    QWidget* context, PropositionDeletePrompt prompt) {
  using Kind = PropositionDeleteDialogResult::Kind;
  std::vector<views::DialogAction> actions{
      {QString::fromUtf8(clue_texts::kDeleteConfirm), views::ButtonVariant::destructive,
       PropositionDeleteDialogResult{Kind::confirm, std::nullopt}, QStringLiteral("clue-delete-confirm")},
      {QString::fromUtf8(clue_texts::kDeleteCancel), views::ButtonVariant::outline,
       PropositionDeleteDialogResult{Kind::cancel, std::nullopt}, QStringLiteral("clue-delete-cancel")}};
  const QPointer<QWidget> where(context);
  // The callback owns a copy of the prompt, so building the body does not depend on this
  // function's parameter.
  auto asking = views::showActionDialog(
      context, prompt.title,
      [prompt, where]() -> QWidget* {
        auto* content = new QWidget;
        QVBoxLayout* layout = column(content);
        auto* message = paragraph(prompt.message);
        message->setObjectName(QStringLiteral("clue-delete-message"));
        layout->addWidget(message);
        // Counts on across the sections to keep the object names unique: sections of two and one
        // rows give 0, 1 and 2.
        int link = 0;
        for (const PropositionLocationSection& section : prompt.sections) {
          layout->addSpacing(kSectionGap - kLineGap);
          layout->addWidget(paragraph(section.title, TextRole::foreground, kHeadingWeight));
          if (section.explanation) {
            auto* note = paragraph(*section.explanation, TextRole::mutedForeground);
            note->setPixelSize(kNoteSize);
            layout->addWidget(note);
          }
          for (const PropositionLocationRow& row : section.rows) {
            auto* jump =
                new LocationLink(formatLocationRowLabel(row), [target = row.target](QAbstractButton* b) {
                  views::closeScopedDialog(b, PropositionDeleteDialogResult{Kind::locate, target});
                });
            jump->setObjectName(QStringLiteral("clue-delete-location-%1").arg(link++));
            layout->addWidget(jump);
          }
        }
        // Takes up any spare height, so the lines stay together at the top.
        layout->addStretch(1);
        return cappedDialogBody(content, where, kClueDeleteShare);
      },
      std::move(actions), QStringLiteral("clue-delete-dialog"));
  const std::optional<std::any> answer = co_await std::move(asking);
  const auto* result = answer ? std::any_cast<PropositionDeleteDialogResult>(&*answer) : nullptr;
  if (!result) co_return std::nullopt;
  co_return *result;
}

// The message is a single fixed paragraph, so it goes in without the scrolling body and sets the
// common width itself.
QCoro::Task<std::optional<PropositionRemoveDialogChoice>> showLastEmbedDialog(QWidget* context) {
  std::vector<views::DialogAction> actions{
      {QString::fromUtf8(clue_texts::kLastEmbedDelete), views::ButtonVariant::destructive,
       PropositionRemoveDialogChoice::deleteLedger, QStringLiteral("last-embed-delete")},
      {QString::fromUtf8(clue_texts::kLastEmbedKeep), views::ButtonVariant::outline,
       PropositionRemoveDialogChoice::keepLedger, QStringLiteral("last-embed-keep")}};
  auto asking = views::showActionDialog(
      context, QString::fromUtf8(clue_texts::kLastEmbedTitle),
      []() -> QWidget* {
        auto* body = paragraph(QString::fromUtf8(clue_texts::kLastEmbedBody));
        body->setObjectName(QStringLiteral("message"));
        body->setMinimumWidth(kBodyWidth);
        return body;
      },
      std::move(actions), QStringLiteral("last-embed-dialog"));
  const std::optional<std::any> answer = co_await std::move(asking);
  const auto* choice = answer ? std::any_cast<PropositionRemoveDialogChoice>(&*answer) : nullptr;
  if (!choice) co_return std::nullopt;
  co_return *choice;
}

}  // namespace vorlen::flow_editor
