/*
 * Builds the widgets the demo screens share: a header bar, the loading, failure and completion
 * screens, and the canvas that shows a problem with its answer flow. What a widget contains is
 * settled while it is built, from the inputs passed in, and clicks come back through the callbacks
 * in those inputs or go to the router. The canvas keeps one piece of state, a pointer to the
 * problem panel above the flow, which its resize handler uses to limit that panel's height.
 */
#include "guest_demo/guest_demo_views.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_pruning.h"
#include "frame/router/phone_flow.h"
#include "frame/router/router.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "guest_demo/guest_demo_picker.h"
#include "guest_demo/guest_demo_style.h"
#include "learning/delta_visibility.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_panels.h"
#include "learning/learning_problem_views.h"
#include "media/views/busy_spinner.h"

namespace vorlen::guest_demo {

namespace {

// The router is looked up from the widget at click time; where none is found, the click does
// nothing.
void goTo(const QWidget* context, const QString& location) {
  if (auto* router = router::Router::of(context)) router->go(location);
}

// A centred column at most `maxWidth` wide.
QWidget* centred(QWidget* content, int maxWidth, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  // The margins lie outside the capped content, so a cap of 480 with 16 on each side fills a box
  // 512 wide.
  row->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin, style::kPageMargin);
  content->setMaximumWidth(maxWidth);
  // Giving an alignment makes the layout keep the content near its size hint instead of stretching
  // it over the whole cell; the cap then only matters for wide content.
  row->addWidget(content, 1, Qt::AlignCenter);
  return box;
}

}  // namespace

views::KitButton* smallButton(const QString& text, views::ButtonVariant variant, QWidget* parent) {
  auto* button = new views::KitButton(text, variant, parent);
  // The font is copied, changed and set back, so the button's family and weight stay and only the
  // pixel size differs.
  QFont f = button->font();
  f.setPixelSize(style::kSmallButtonFontPx);
  button->setFont(f);
  return button;
}

QWidget* buildGuestDemoHeader(GuestDemoHeaderInputs in) {
  // A title passed by the caller replaces the default label, but it is still renamed to
  // "guest-demo-title" below, so the same object name finds either one.
  QWidget* title = in.title;
  if (!title) {
    auto* label = new views::ThemedLabel(QStringLiteral("官方示例"), views::TextRole::foreground,
                                         views::TextSize::large16);
    label->setWeight(600);
    title = label;
  }
  title->setObjectName(QStringLiteral("guest-demo-title"));
  // The buttons are created without a parent and collected in two lists, which are handed to the
  // header bar at the end. Their order in a list is the order of the blocks here.
  QList<QWidget*> start;
  if (in.onBack) {
    auto* back = smallButton(QStringLiteral("换一种演示"), views::ButtonVariant::ghost);
    back->setObjectName(QStringLiteral("guest-demo-back"));
    // Using the button itself as the context object ends the connection when the button is
    // destroyed, as it is for the other header buttons.
    QObject::connect(back, &QPushButton::clicked, back, in.onBack);
    start << back;
  }
  QList<QWidget*> end;
  if (in.onStructure) {
    auto* structure = smallButton(QString(), views::ButtonVariant::ghost);
    structure->setAppIcon(views::AppIcon::document, style::kHeaderIconSize);
    structure->setObjectName(QStringLiteral("guest-demo-tree-outline-button"));
    structure->setToolTip(QStringLiteral("知识脉络"));
    structure->setAccessibleName(QStringLiteral("知识脉络"));
    QObject::connect(structure, &QPushButton::clicked, structure, in.onStructure);
    end << structure;
  }
  // The width limit counts only when the structure button competes for room. At 400 pixels the
  // toggle is dropped beside a structure button but kept without one; from 420 on it is shown in
  // both cases, provided a flow is visible.
  if (in.flowVisible && (in.windowWidth >= style::kStemToggleMinWindowWidth || !in.onStructure)) {
    auto* toggle = new learning::StemToggleButton(in.stemExpanded, in.onToggleStem,
                                                  learning::StemToggleButton::Size::sm);
    toggle->setObjectName(QStringLiteral("guest-demo-stem-toggle"));
    end << toggle;
  }
  if (in.signedIn) {
    auto* home = smallButton(QStringLiteral("回首页"), views::ButtonVariant::ghost);
    home->setObjectName(QStringLiteral("guest-demo-home"));
    // The lambda captures the button to find the router from it. The button is also the sender and
    // the context, so the captured pointer cannot outlive it.
    QObject::connect(home, &QPushButton::clicked, home, [home] { goTo(home, QStringLiteral("/")); });
    end << home;
  } else {
    // A visitor who is not signed in gets this button in place of the home button; it opens the
    // SMS login screen and passes "/" along as the location.
    auto* signIn = smallButton(QStringLiteral("去Vorlen"), views::ButtonVariant::ghost);
    signIn->setAppIcon(views::AppIcon::openInNew, 14);
    signIn->setObjectName(QStringLiteral("guest-demo-sign-in"));
    QObject::connect(signIn, &QPushButton::clicked, signIn, [signIn] {
      goTo(signIn, router::phoneFlowLocation(router::PhoneFlowScreen::smsLogin, QStringLiteral("/")));
    });
    end << signIn;
  }
  auto* header = new learning::PageHeaderBar(title, start, end);
  header->setObjectName(QStringLiteral("guest-demo-header"));
  return header;
}

GuestDemoLoadingView::GuestDemoLoadingView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("guest-demo-loading"));
  auto* column = new QVBoxLayout(this);
  // Equal stretches above and below keep the spinner and its text in the vertical middle at any
  // height.
  column->addStretch(1);
  column->addWidget(new media::BusySpinner(style::kSpinnerSize, std::nullopt, this), 0, Qt::AlignHCenter);
  column->addSpacing(style::kGap);
  column->addWidget(new views::ThemedLabel(QStringLiteral("加载示例…"), views::TextRole::mutedForeground,
                                           views::TextSize::body14, this),
                    0, Qt::AlignHCenter);
  column->addStretch(1);
}

GuestDemoFailureView::GuestDemoFailureView(const QString& fixtureKey, GuestDemoLoadFailKind kind,
                                           const QString& message, std::function<void()> onRetry,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("guest-demo-failure"));
  // An unpublished demo gets its own fixed title and text, and the message passed by the caller is
  // then not shown. Other kinds of failure show that message.
  const bool notPublished = kind == GuestDemoLoadFailKind::notPublished;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kPageMargin);
  // The picker stays available above the failure, so the visitor can switch to another demo
  // without going back first.
  column->addWidget(new GuestDemoPicker(fixtureKey, content));
  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Only the quadratic demo offers a shortcut to the linear one. For other keys the row holds just
  // the retry button.
  if (fixtureKey == QLatin1String(kQuadraticDemoKey)) {
    auto* linear = smallButton(QStringLiteral("查看匀速直线运动"), views::ButtonVariant::primary, actions);
    linear->setObjectName(QStringLiteral("guest-demo-open-linear"));
    connect(linear, &QPushButton::clicked, this,
            [this] { goTo(this, QStringLiteral("/guest/demo/") + QLatin1String(kLinearDemoKey)); });
    row->addWidget(linear);
  }
  auto* retry = smallButton(QStringLiteral("重试"), views::ButtonVariant::outline, actions);
  retry->setObjectName(QStringLiteral("guest-demo-retry"));
  // The callback is moved into the connection, so onRetry must not be used after this line.
  connect(retry, &QPushButton::clicked, this, std::move(onRetry));
  row->addWidget(retry);
  row->addStretch(1);
  column->addWidget(new views::EmptyStateView(
      notPublished ? QStringLiteral("本示例暂未开放") : QStringLiteral("示例暂时打不开"),
      notPublished ? QStringLiteral("即将开放，可先查看匀速直线运动。") : message, nullptr, actions));
  column->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The outer layout has no margins because centred() already adds them; setting both would indent
  // the content twice.
  layout->addWidget(centred(content, style::kFailureMaxWidth, this), 1);
}

GuestDemoCompletionView::GuestDemoCompletionView(const QString& message, std::function<void()> onAgain,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("guest-demo-completion"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kGap);
  auto* title =
      new views::ThemedLabel(message, views::TextRole::foreground, views::TextSize::large16, content);
  title->setObjectName(QStringLiteral("guest-demo-completion-message"));
  title->setWeight(600);
  title->setAlignment(Qt::AlignCenter);
  // Wrapping lets a long message grow downwards within the 320 pixel cap instead of being cut off.
  title->setWordWrap(true);
  column->addWidget(title);
  auto* again = smallButton(QStringLiteral("再走一遍"), views::ButtonVariant::outline, content);
  again->setObjectName(QStringLiteral("guest-demo-again"));
  // As with the retry button, the callback now belongs to the connection, which ends with this
  // view.
  connect(again, &QPushButton::clicked, this, std::move(onAgain));
  column->addWidget(again, 0, Qt::AlignHCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(centred(content, style::kCompletionMaxWidth, this), 1);
}

// Collapsing runs first and pruning works on its result, so references that collapsing leaves
// without a target are caught as well. If nothing comes back from the collapse, the flow as given
// is used instead.
SolutionFlow guestDemoShownFlow(const SolutionFlow& flow) {
  const SolutionFlow collapsed = flow::collapseEmptyMergeSegments(flow).value_or(flow);
  return flow::pruneDanglingFlowRefs(collapsed).flowOr(collapsed);
}

namespace {

// A missing entry, an entry without a flow and a flow without segments all count as nothing to
// show. The canvas relies on a true result here before it dereferences the entry and its flow.
bool hasVisibleFlow(const GuestDemoProblemEntry* entry) {
  return entry && entry->answerFlow && !entry->answerFlow->segments.empty();
}

QScrollArea* scrolled(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("guest-demo-stem-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the viewport, which is why the horizontal bar can be turned
  // off: content wraps and scrolls only downwards. The scroll area takes ownership of the content
  // in setWidget.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  return scroll;
}

// The entry must have its problem set, since it is read without a check. The flow is optional and
// goes in as stored, not in the collapsed form that the flow pane gets.
QWidget* problemPanel(const GuestDemoProblemEntry& entry, bool revealAnswer) {
  learning::LearningProblemContentInputs inputs;
  inputs.questionDelta = entry.problem->contentDelta;
  if (entry.answerFlow) inputs.flow = *entry.answerFlow;
  inputs.finalAnswerDelta = entry.problem->finalAnswerDelta;
  // Asking for the answer is not enough: one whose delta has no visible content stays hidden, so
  // no empty answer block appears.
  inputs.showFinalAnswer =
      revealAnswer && learning::deltaJsonHasVisibleContent(entry.problem->finalAnswerDelta);
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(style::kPageMargin, style::kPageMargin / 2, style::kPageMargin,
                             style::kPageMargin / 2);
  column->addWidget(new learning::LearningProblemContent(std::move(inputs), box));
  column->addStretch(1);
  return scrolled(box);
}

}  // namespace

// Chooses one of three bodies: the flow with an optional problem panel above it, a placeholder
// when there is no entry, or the problem alone. Asking for the flow of an entry without segments
// ends in the last case. The inputs are read only here and the entry pointer is not kept, so a
// changed state needs a new canvas.
GuestDemoDerivationCanvas::GuestDemoDerivationCanvas(GuestDemoCanvasInputs in, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("guest-demo-current-node-") + in.nodeId);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (in.showFlow && hasVisibleFlow(in.entry)) {
    if (in.stemShown) {
      // Only this branch sets stem_. In the other bodies it stays null, so the height limit on
      // resizing does not touch them.
      stem_ = problemPanel(*in.entry, in.revealAnswer);
      column->addWidget(stem_);
    }
    learning::LearningFlowInputs flow;
    flow.flow = guestDemoShownFlow(*in.entry->answerFlow);
    flow.questionDelta = in.entry->problem->contentDelta;
    auto* pane = new learning::LearningFlowPane(std::move(flow), this);
    pane->setObjectName(QStringLiteral("guest-demo-flow-pane"));
    // The stretch gives the flow pane the height that the problem panel leaves over.
    column->addWidget(pane, 1);
  } else if (!in.entry) {
    auto* none = new views::ThemedLabel(QStringLiteral("暂无推导画布"), views::TextRole::mutedForeground,
                                        views::TextSize::body14, this);
    none->setObjectName(QStringLiteral("guest-demo-no-canvas"));
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(none, 1);
  } else {
    // Without a flow below it the panel may take the full height, so it is not stored in stem_.
    column->addWidget(problemPanel(*in.entry, in.revealAnswer), 1);
  }
}

// Applies the share of the height and hides or shows the direct children. Deeper widgets are left
// alone, so their own hidden state survives.
void GuestDemoDerivationCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The limit follows each new height and is cut down to whole pixels: 600 gives 270, and 333
  // gives 149 from 149.85.
  if (stem_) stem_->setMaximumHeight(std::max(0, int(height() * style::kStemMaxShare)));
  // With no height to fill it shows nothing.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->setVisible(height() > 0);
}

}  // namespace vorlen::guest_demo
