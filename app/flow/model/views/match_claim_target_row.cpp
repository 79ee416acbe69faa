/*
 * Shows the child node that the first match claim targets and lets the author pick, replace or
 * clear it. The row resolves the claim against the child-node catalog and builds either a chip
 * with its actions or a single pick button; inputs and catalog changes both lead to a full
 * rebuild. Picking and clearing are coroutines that wait for a dialog and then report a new claim
 * list through onClaimsChanged. The row does not change its own claims: the new list shows once it
 * comes back through setInputs. The picker list follows the catalog by itself while its dialog is
 * open.
 */
#include "flow/model/views/match_claim_target_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "flow/model/match_claim_targets.h"
#include "flow/model/views/match_claim_row_style.h"
#include "frame/errors/error_views.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/plain_text.h"

namespace vorlen::flow_views {

namespace style = claim_row_style;

namespace {

QString syncText(std::optional<spectrum::NodeSyncVisualState> state) {
  // No state gives an empty text, which the callers take as a sign to leave the label out.
  if (!state) return {};
  switch (*state) {
    case spectrum::NodeSyncVisualState::synced:
      return QString::fromUtf8(style::kSynced);
    case spectrum::NodeSyncVisualState::savedNotSynced:
      return QString::fromUtf8(style::kSavedNotSynced);
    case spectrum::NodeSyncVisualState::unsavedDraft:
      break;
  }
  return QString::fromUtf8(style::kUnsavedDraft);
}

// A rounded box in the border colour, the muted colour as fill; a pointing hand while it takes taps.
class ChipBox : public QWidget {
 public:
  explicit ChipBox(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    // An empty callback makes the box plain decoration: no hand cursor, and releases do nothing.
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.muted);
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it from being cut
    // off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kChipRadius,
                            style::kChipRadius);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The tap counts on release and only inside the box, so dragging off before letting go cancels
    // it.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    QWidget::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

views::KitButton* smallGhost(const QString& text, const QString& name) {
  auto* button = new views::KitButton(text, views::ButtonVariant::ghost);
  button->setObjectName(name);
  return button;
}

size_t candidatesIdentity(const std::vector<ServerNode>& nodes,
                          const node_sessions::ChildNodeCatalog* catalog) {
  size_t seed = nodes.size();
  const auto mix = [&seed](size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  for (const ServerNode& node : nodes) {
    mix(qHash(node.id.text()));
    mix(qHash(node.title));
    mix(size_t(node.kind));
    // An absent count goes in as -1, so it differs from a count of 0.
    mix(size_t(node.todoCount.value_or(-1)));
    if (catalog) mix(size_t(catalog->syncState(node).value_or(spectrum::NodeSyncVisualState(7))));
  }
  return seed;
}

}  // namespace

// The title is stored as a Delta and has to fit on one line: a plain text of "a\nb\n" becomes "a
// b". A title that is blank after trimming gets the untitled text.
QString nodeDisplayTitle(const ServerNode& node) {
  QString text = richtext::deltaPlainTextWithPlaceholders(node.title);
  text.replace(u'\n', u' ');
  text = text.trimmed();
  return text.isEmpty() ? QString::fromUtf8(style::kUntitled) : text;
}

// Without a claim the answer is an empty resolution. Without a catalog every id lookup fails, but
// the claim is still passed on, so a target that needs no lookup can come out.
MatchClaimTargetResolution resolveMatchClaimTarget(const ClaimCatalogScope& scope,
                                                   const SolutionMatchClaim* claim) {
  MatchClaimTargetResolution out;
  if (!claim) return out;
  const std::optional<node_sessions::ChildNodeCatalog> catalog =
      node_sessions::readChildNodeCatalog(scope.container);
  out.target = flow_canvas::resolveMatchClaimTarget(*claim, [&](const Uuid& id) -> std::optional<ServerNode> {
    return catalog ? catalog->childEntry(scope.node, id) : std::nullopt;
  });
  // A sync state exists only for a node found in the catalog; otherwise it stays absent and the
  // chip shows no label for it.
  if (catalog && out.target.resolvedNode) out.syncState = catalog->syncState(*out.target.resolvedNode);
  return out;
}

// Expects a resolution that has something to show, as rebuild checks with hasMatchClaimChip: a
// target without a token must have its resolved node, since the title is read from it. The actions
// widget may be null; otherwise the layout makes it a child of the chip.
MatchClaimTargetChip::MatchClaimTargetChip(const MatchClaimTargetResolution& resolution,
                                           std::function<void()> onTap, QWidget* actions, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("match-claims-edit-node-chip"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kRowGap);
  const flow_canvas::MatchClaimTarget& target = resolution.target;
  auto* prefix = new views::ThemedLabel(flow_canvas::matchClaimPrefix(target),
                                        views::TextRole::mutedForeground, views::TextSize::body14);
  prefix->setObjectName(QStringLiteral("match-claims-target-prefix"));
  row->addWidget(prefix);
  // A token target has only its title and no node to open, so its box stays inert even when a
  // callback is given.
  const bool tappable = !target.usesNodeToken && target.resolvedNode && onTap;
  auto* chip = new ChipBox(tappable ? std::move(onTap) : std::function<void()>{});
  chip->setObjectName(QStringLiteral("match-claims-target-node"));
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(style::kChipPaddingX, style::kChipPaddingY, style::kChipPaddingX,
                              style::kChipPaddingY);
  chipRow->setSpacing(style::kRowGap);
  const QString title = target.usesNodeToken ? target.title : nodeDisplayTitle(*target.resolvedNode);
  auto* name = new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::body14);
  name->setObjectName(QStringLiteral("match-claims-target-title"));
  name->setWeight(600);
  chipRow->addWidget(name);
  if (const QString state = syncText(resolution.syncState); !state.isEmpty()) {
    auto* sync = new views::ThemedLabel(state, views::TextRole::mutedForeground, views::TextSize::small12);
    sync->setObjectName(QStringLiteral("match-claims-target-sync"));
    chipRow->addWidget(sync);
  }
  row->addWidget(chip);
  if (actions) row->addWidget(actions);
  // The stretch takes up the spare width and keeps the parts together at the start of the row.
  row->addStretch(1);
}

// Returns a box without parent; the layout it is added to takes it over. Either callback may be
// empty, and its button then does nothing.
QWidget* matchClaimTargetActions(std::function<void()> onReplace, std::function<void()> onCancel) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("match-claims-target-actions"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kRowGap / 2);
  auto* replace = smallGhost(QString::fromUtf8(style::kReplace), QStringLiteral("match-claims-replace"));
  replace->setToolTip(QString::fromUtf8(style::kReplaceTip));
  // The box is the context of the connection, so the callback ends with it.
  QObject::connect(replace, &QPushButton::clicked, box, [onReplace = std::move(onReplace)] {
    if (onReplace) onReplace();
  });
  auto* cancel = smallGhost(QString::fromUtf8(style::kClear), QStringLiteral("match-claims-clear"));
  cancel->setToolTip(QString::fromUtf8(style::kClearTip));
  QObject::connect(cancel, &QPushButton::clicked, box, [onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  row->addWidget(replace);
  row->addWidget(cancel);
  return box;
}

// --- The row ---

MatchClaimTargetRow::MatchClaimTargetRow(MatchClaimTargetRowInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("match-claims-preview-region"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout has to exist before this point, because rebuild adds its content to it.
  watchCatalog();
  rebuild();
}

void MatchClaimTargetRow::setInputs(MatchClaimTargetRowInputs inputs) {
  // Compared before the move, while in_ still holds the old scope. Only another container or node
  // needs a new subscription; the content is rebuilt in either case, as claims or callbacks may
  // differ.
  const bool scopeChanged = inputs.catalogScope.container != in_.catalogScope.container ||
                            !(inputs.catalogScope.node == in_.catalogScope.node);
  in_ = std::move(inputs);
  if (scopeChanged) watchCatalog();
  rebuild();
}

void MatchClaimTargetRow::watchCatalog() {
  // The old subscription has to go first, or changes under the former node would keep rebuilding
  // this row. Deleting it also empties the QPointer, so without a catalog no watch is left.
  delete watch_.data();
  const std::optional<node_sessions::ChildNodeCatalog> catalog =
      node_sessions::readChildNodeCatalog(in_.catalogScope.container);
  if (!catalog) return;
  // A child renamed or removed elsewhere shows at once.
  watch_ = catalog->watch(in_.catalogScope.node, this);
  if (watch_) connect(watch_, &state::Subscription::changed, this, &MatchClaimTargetRow::rebuild);
}

// Throws the content away and builds it afresh, so the callbacks inside belong to the inputs of
// this build. Only the first claim decides what is shown; an empty list resolves to no target and
// gives the pick button.
void MatchClaimTargetRow::rebuild() {
  delete content_;
  content_ = nullptr;
  const SolutionMatchClaim* first = in_.claims.empty() ? nullptr : &in_.claims.front();
  const MatchClaimTargetResolution resolution = resolveMatchClaimTarget(in_.catalogScope, first);
  // The callbacks hold the row weakly and check it at the click and again when the task starts,
  // since the row may be gone by either time.
  QPointer<MatchClaimTargetRow> self(this);
  const auto pick = [self] {
    if (self)
      shell::startGuarded(QStringLiteral("MatchClaimTargetRow.pick"), self, [self]() -> QCoro::Task<void> {
        if (self) co_await self->pickMatchTarget();
      });
  };
  if (flow_canvas::hasMatchClaimChip(resolution.target)) {
    const auto clear = [self] {
      if (self)
        shell::startGuarded(QStringLiteral("MatchClaimTargetRow.clear"), self, [self]() -> QCoro::Task<void> {
          if (self) co_await self->clearMatchTarget();
        });
    };
    std::function<void()> tap;
    // Callback and node are copied into the tap, so it does not depend on in_ or on the local
    // resolution, which ends with this method. Without a resolved node or a listener the tap stays
    // empty and the chip inert.
    if (in_.onOpenMatchTarget && resolution.target.resolvedNode)
      tap = [open = in_.onOpenMatchTarget, node = *resolution.target.resolvedNode] { open(node); };
    content_ = new MatchClaimTargetChip(resolution, std::move(tap), matchClaimTargetActions(pick, clear));
  } else {
    content_ = new QWidget;
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = smallGhost(QString::fromUtf8(style::kPick), QStringLiteral("match-claims-pick"));
    connect(button, &QPushButton::clicked, this, pick);
    row->addWidget(button);
    row->addStretch(1);
  }
  layout()->addWidget(content_);
}

// Waits for the picker and reports the rewritten claims. Nothing is reported when the picker gives
// no node.
QCoro::Task<void> MatchClaimTargetRow::pickMatchTarget() {
  QPointer<MatchClaimTargetRow> self(this);
  auto picking = pickChildSubtype(this, in_.catalogScope);
  const std::optional<ServerNode> picked = co_await std::move(picking);
  // A row removed meanwhile (its step deleted) reports nothing.
  if (!self || !picked) co_return;
  // The claims are read only after the wait, so a list that arrived through setInputs while the
  // dialog was open is the one rewritten.
  if (self->in_.onClaimsChanged)
    self->in_.onClaimsChanged(flow::replaceMatchClaimTarget(self->in_.claims, *picked));
}

QCoro::Task<void> MatchClaimTargetRow::clearMatchTarget() {
  QPointer<MatchClaimTargetRow> self(this);
  auto asking = confirmClearMatchTarget(this);
  const bool confirmed = co_await std::move(asking);
  // The row is checked before any member is read, because it may have been destroyed while the
  // question was open.
  if (!self || !confirmed) co_return;
  if (self->in_.onClaimsChanged) self->in_.onClaimsChanged(flow::clearMatchClaimTarget(self->in_.claims));
}

// --- Dialogs ---

QCoro::Task<bool> confirmClearMatchTarget(QWidget* context) {
  // Cancel carries false and confirm true; clearMatchTarget goes on only with true.
  views::DialogAction cancel{QString::fromUtf8(style::kCancel), views::ButtonVariant::outline, false,
                             QStringLiteral("match-claims-clear-cancel")};
  views::DialogAction confirm{QString::fromUtf8(style::kConfirm), views::ButtonVariant::outline, true,
                              QStringLiteral("match-claims-clear-confirm"), true};
  auto asking = views::askToConfirm(context, QString::fromUtf8(style::kConfirmTitle),
                                    QString::fromUtf8(style::kConfirmText), std::move(cancel),
                                    std::move(confirm), QStringLiteral("match-claims-clear-dialog"));
  co_return co_await std::move(asking);
}

// Answers the picked child, or nothing when the node is gone, has no children, or the dialog ends
// without a pick. The scope is taken by value so that it lives in the coroutine across the wait;
// the context is used only before it.
QCoro::Task<std::optional<ServerNode>> pickChildSubtype(QWidget* context, ClaimCatalogScope scope) {
  const std::optional<node_sessions::ChildNodeCatalog> catalog =
      node_sessions::readChildNodeCatalog(scope.container);
  const std::optional<ServerNode> node = catalog ? catalog->editedNode(scope.node) : std::nullopt;
  // Tested before the children, so a node that is gone gets its own message and not the one about
  // having none.
  if (!node) {
    errors::showToastWhileShown(context, QString::fromUtf8(style::kCannotPickTitle),
                                QString::fromUtf8(style::kCannotPickText));
    co_return std::nullopt;
  }
  std::vector<ServerNode> children = catalog->childNodesOf(scope.node);
  if (children.empty()) {
    errors::showToastWhileShown(context, QString::fromUtf8(style::kNoChildrenTitle),
                                QString::fromUtf8(style::kNoChildrenText));
    co_return std::nullopt;
  }
  // Cancel carries an empty any, which the cast below turns into no pick.
  std::vector<views::DialogAction> actions{{QString::fromUtf8(style::kCancel), views::ButtonVariant::outline,
                                            std::any(), QStringLiteral("child-node-picker-cancel")}};
  auto showing = views::showActionDialog(
      context, QString::fromUtf8(style::kPickerTitle),
      [scope, children] { return new ChildNodePickerList(scope, children); }, std::move(actions),
      QStringLiteral("child-node-picker-dialog"));
  const std::optional<std::any> answer = co_await std::move(showing);
  if (!answer) co_return std::nullopt;
  // The cast needs exactly the type the list closes the dialog with, a ServerNode; a value of
  // another type would count as no pick.
  if (const ServerNode* picked = std::any_cast<ServerNode>(&*answer)) co_return *picked;
  co_return std::nullopt;
}

ChildNodePickerList::ChildNodePickerList(ClaimCatalogScope scope, std::vector<ServerNode> initialCandidates,
                                         QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), initial_(std::move(initialCandidates)) {
  setObjectName(QStringLiteral("child-node-picker-list"));
  setMinimumWidth(style::kPickerWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (const auto catalog = node_sessions::readChildNodeCatalog(scope_.container))
    for (state::Subscription* watch :
         {catalog->watch(scope_.node, this), catalog->watchNode(scope_.node, this)})
      if (watch) connect(watch, &state::Subscription::changed, this, &ChildNodePickerList::rebuild);
  rebuild();
  // The first build may fall back on the initial candidates. After the first frame that ends, and
  // a second build shows what the catalog holds, even if that is nothing.
  frame::addPostFrameCallback([self = QPointer(this)] {
    if (!self) return;
    self->firstFrame_ = false;
    self->rebuild();
  });
}

// Reads the catalog again and replaces the body only when the fingerprint differs. A node that is
// gone wins over everything: its candidates stay empty and the initial ones are not used.
void ChildNodePickerList::rebuild() {
  const std::optional<node_sessions::ChildNodeCatalog> catalog =
      node_sessions::readChildNodeCatalog(scope_.container);
  const bool nodeGone = !catalog || !catalog->editedNode(scope_.node);
  std::vector<ServerNode> candidates =
      nodeGone ? std::vector<ServerNode>{} : catalog->childNodesOf(scope_.node);
  if (!nodeGone && candidates.empty() && firstFrame_) candidates = initial_;
  // The flag keeps the two empty cases apart: an empty list has fingerprint 0, so a present node
  // gives 0 and a gone one 1, and the message changes with it.
  const size_t identity = candidatesIdentity(candidates, catalog ? &*catalog : nullptr) ^ size_t(nodeGone);
  // Leaving the body alone keeps the scroll position when a notification changes nothing in the
  // fingerprint. The test for body_ lets the first build through whatever identity_ holds.
  if (body_ && identity == identity_) return;
  identity_ = identity;
  shown_ = candidates;
  delete body_;
  if (nodeGone || candidates.empty()) {
    auto* text =
        new views::ThemedLabel(QString::fromUtf8(nodeGone ? style::kPickerNodeGone : style::kPickerEmpty),
                               views::TextRole::mutedForeground, views::TextSize::body14);
    text->setObjectName(QStringLiteral("child-node-picker-empty"));
    text->setAlignment(Qt::AlignCenter);
    text->setMinimumHeight(style::kPickerRowHeight * 2);
    body_ = text;
    layout()->addWidget(body_);
    return;
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("child-node-picker-scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // A maximum, not a fixed height, so a short list need not fill it.
  scroll->setMaximumHeight(style::kPickerListHeight);
  auto* column = new QWidget;
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(style::kRowGap / 2);
  for (const ServerNode& child : candidates) {
    // The row carries its own copy of the child and closes the dialog with it; that value is the
    // answer pickChildSubtype waits for.
    auto* row = new ChipBox([self = QPointer(this), child] {
      if (self) views::closeScopedDialog(self, std::any(child));
    });
    row->setObjectName(QStringLiteral("child-node-picker-row-") + child.id.text());
    row->setMinimumHeight(style::kPickerRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(style::kChipPaddingX * 2, style::kChipPaddingY, style::kChipPaddingX * 2,
                             style::kChipPaddingY);
    // A target with nothing but the node, made so that the kind label comes from the same function
    // as the chip's prefix.
    flow_canvas::MatchClaimTarget kindOnly;
    kindOnly.resolvedNode = child;
    auto* kind = new views::ThemedLabel(flow_canvas::matchClaimPrefix(kindOnly),
                                        views::TextRole::mutedForeground, views::TextSize::small12);
    line->addWidget(kind);
    auto* title =
        new views::ThemedLabel(nodeDisplayTitle(child), views::TextRole::foreground, views::TextSize::body14);
    title->setObjectName(QStringLiteral("child-node-picker-title"));
    line->addWidget(title, 1);
    // The catalog is there at this point: without one nodeGone is set, and the method has returned
    // above.
    if (const QString state = syncText(catalog->syncState(child)); !state.isEmpty())
      line->addWidget(
          new views::ThemedLabel(state, views::TextRole::mutedForeground, views::TextSize::small12));
    rows->addWidget(row);
  }
  // Keeps a few rows at the top instead of spreading them over the height.
  rows->addStretch(1);
  scroll->setWidget(column);
  body_ = scroll;
  layout()->addWidget(body_);
}

}  // namespace vorlen::flow_views
