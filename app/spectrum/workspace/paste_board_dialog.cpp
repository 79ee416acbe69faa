#include "spectrum/workspace/paste_board_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/errors/app_error.h"
#include "frame/phase/completion.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/plain_text.h"
#include "social/user_guide_controller.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/paste_board_copy.h"
#include "spectrum/document/recycle_bin.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/structure_edges.h"
#include "spectrum/workspace/branch_pages.h"
#include "spectrum/workspace/node_card_text.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/paste_board_style.h"
#include "spectrum/workspace/placement_sheet.h"
#include "spectrum/workspace/recycle_bin_dialog.h"
#include "spectrum/workspace/sheet_tile.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

namespace s = paste_board_style;

namespace {

const QString kGuideTitle = QStringLiteral("什么是暂存库？");
const QString kGuideText = QStringLiteral(
    "暂存库是一个临时存放区，用来存放你从题谱中复制的节点。\n你可以把常用的节点复制到暂存库，将内容贴到题谱的"
    "不同节点处作为"
    "子节点。\n如果删除暂存库中的节点，且该节点没有被粘贴到题谱中，将无法找回。");

std::optional<spectrum::EditMindmapState> editorState(state::StateContainer& container) {
  const auto* value = container.peek(spectrum::editMindmapProvider);
  if (!value || !value->valueOrNull()) return std::nullopt;
  return *value->valueOrNull();
}

spectrum::IdList stagedIds(state::StateContainer& container) {
  try {
    return container.read(spectrum::pasteBoardProvider).nodeIds;
  } catch (const state::StateError&) {
    return {};
  }
}

// A press's coroutine: failures go to the app's error reporting, never to the event loop.
void launch(QPointer<QWidget> context, std::function<QCoro::Task<void>()> start, const char* where) {
  [](QPointer<QWidget> context, std::function<QCoro::Task<void>()> start, QString where) -> QCoro::Task<> {
    try {
      auto running = start();
      co_await std::move(running);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, where, errors::ErrorDisplayMode::toast,
                             context);
    }
  }(std::move(context), std::move(start), QString::fromLatin1(where));
}

views::KitButton* closeButton(const QString& name, QWidget* parent) {
  auto* close = new views::KitButton(QString(), views::ButtonVariant::ghost, parent);
  close->setObjectName(name);
  close->setAppIcon(views::AppIcon::close, s::kIconSize);
  close->setToolTip(QStringLiteral("关闭"));
  QObject::connect(close, &QPushButton::clicked, parent,
                   [parent] { views::closeScopedDialog(parent, std::any()); });
  return close;
}

void paintSurface(QWidget* widget) {
  QPainter painter(widget);
  theme::paintCardSurface(painter, QRectF(widget->rect()), theme::ThemeScope::themeOf(widget));
}

bool destructiveIn(const spectrum::EditMindmapState& state, const Uuid& id) {
  const spectrum::DocumentStructureSets sets = spectrum::DocumentStructureSets::of(*state.document);
  const spectrum::StructureDraftEdgeContext draft{state.document.get(), &state.index(), &sets};
  return spectrum::structureDraftSurfaceOf(draft, id) ==
         spectrum::StructureDraftNodeSurfaceAppearance::destructiveStructural;
}

struct GuideRun {
  frame::Completion done;
  bool shown = false;
};
std::map<QString, std::shared_ptr<GuideRun>>& guideRuns() {
  static std::map<QString, std::shared_ptr<GuideRun>> runs;
  return runs;
}
std::optional<frame::Completion>& openDialogCompletion() {
  static std::optional<frame::Completion> open;
  return open;
}

QCoro::Task<bool> runGuide(QPointer<QWidget> context, QPointer<state::StateContainer> container,
                           QString key) {
  if (!container) co_return false;
  if (app_state::isFirstUseManifestoVisible()) {
    auto waiting = app_state::waitForManifestoDismissed();
    co_await std::move(waiting);
  }
  if (!context || !container) co_return false;
  auto checking = container->notifier(social::userGuideControllerProvider).checkCompleted(key);
  const bool completed = co_await std::move(checking);
  if (completed || !context || !container) co_return false;
  auto showing = showPasteBoardGuideDialog(context, [container, key]() -> QCoro::Task<void> {
    if (container) container->notifier(social::userGuideControllerProvider).markGuideCompleted(key);
    co_return;
  });
  co_return co_await std::move(showing);
}

// The picker's card.
class PickView : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { paintSurface(this); }
};

// The open dialogs and sheets hide while a page opened from them is shown (they cover the pages), and
// come back when it closes.
class OverlaysAside {
 public:
  explicit OverlaysAside(QWidget* inside) {
    if (!inside) return;
    for (views::ModalOverlay* overlay : inside->window()->findChildren<views::ModalOverlay*>()) {
      if (overlay->isClosed() || !overlay->isVisible()) continue;
      overlay->hide();
      hidden_.emplace_back(overlay);
    }
  }
  ~OverlaysAside() {
    for (const QPointer<views::ModalOverlay>& overlay : hidden_) {
      if (overlay && !overlay->isClosed()) overlay->show();
    }
  }
  OverlaysAside(const OverlaysAside&) = delete;
  OverlaysAside& operator=(const OverlaysAside&) = delete;

 private:
  std::vector<QPointer<views::ModalOverlay>> hidden_;
};

}  // namespace

PasteBoardPages defaultPasteBoardPages() {
  PasteBoardPages pages;
  pages.openBranchPreview = [](QPointer<state::StateContainer> container, QPointer<QWidget> context,
                               ServerNode node, qint64) -> QCoro::Task<void> {
    if (container && context) openBranchPage(*container, context, BranchPageKind::preview, node);
    co_return;
  };
  pages.openBranchPage = [](QPointer<state::StateContainer> container, QPointer<QWidget> context,
                            ServerNode node) -> QCoro::Task<void> {
    if (container && context) openBranchPage(*container, context, BranchPageKind::pasteBoard, node);
    co_return;
  };
  return pages;
}

const state::Holder<std::shared_ptr<const PasteBoardPages>> pasteBoardPagesProvider(
    QStringLiteral("pasteBoardPagesProvider"),
    [](state::Ref) { return std::make_shared<const PasteBoardPages>(defaultPasteBoardPages()); },
    state::Life::keepAlive);

bool isOnlyStaged(const spectrum::EditMindmapState& state, const Uuid& nodeId) {
  if (!state.nodeById(nodeId)) return false;
  if (!state.index().parentsOf(nodeId).empty()) return false;
  const spectrum::MindmapDocument& document = *state.document;
  return !spectrum::containsId(document.rootNodeOrder, nodeId) &&
         !spectrum::containsId(document.removedNodeIds, nodeId);
}

QCoro::Task<bool> showPasteBoardGuideDialog(QPointer<QWidget> context,
                                            std::function<QCoro::Task<void>()> onDone) {
  if (!context) co_return false;
  auto showing = views::showActionDialog(
      context, kGuideTitle,
      [] {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("pasteBoardGuideText"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setMaximumSize(s::kGuideTextMaxWidth, s::kGuideTextMaxHeight);
        auto* text = new views::ThemedLabel(kGuideText, views::TextRole::foreground, views::TextSize::body14);
        text->setWordWrap(true);
        scroll->setWidget(text);
        scroll->setMinimumWidth(std::min(s::kGuideTextMaxWidth, text->sizeHint().width()));
        return scroll;
      },
      {views::DialogAction{.label = QStringLiteral("我知道了"),
                           .variant = views::ButtonVariant::primary,
                           .value = true,
                           .objectName = QStringLiteral("pasteBoardGuideDone")}},
      QStringLiteral("pasteBoardGuide"), false);
  const std::optional<std::any> pressed = co_await std::move(showing);
  if (pressed && onDone) {
    auto finishing = onDone();
    co_await std::move(finishing);
  }
  co_return true;
}

QCoro::Task<bool> runPasteBoardFirstOpenGuide(QPointer<QWidget> context,
                                              QPointer<state::StateContainer> container) {
  const QString key = QString::fromUtf8(social::kPasteBoardGuide).trimmed();
  if (key.isEmpty() || !social::isKnownGuideKey(key)) co_return false;
  auto& runs = guideRuns();
  if (auto running = runs.find(key); running != runs.end()) {
    std::shared_ptr<GuideRun> run = running->second;
    co_await run->done;
    co_return run->shown;
  }
  auto run = std::make_shared<GuideRun>();
  runs[key] = run;
  std::exception_ptr failure;
  try {
    auto guiding = runGuide(context, container, key);
    run->shown = co_await std::move(guiding);
  } catch (...) {
    failure = std::current_exception();
  }
  if (auto it = runs.find(key); it != runs.end() && it->second == run) runs.erase(it);
  if (failure) {
    run->done.fail(failure);
    std::rethrow_exception(failure);
  }
  run->done.complete();
  co_return run->shown;
}

QCoro::Task<void> openPasteBoardDialog(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                       int helpReplay) {
  if (std::optional<frame::Completion> open = openDialogCompletion()) {
    co_await *open;
    co_return;
  }
  if (!container || !context) co_return;
  frame::Completion mine;
  openDialogCompletion() = mine;
  std::exception_ptr failure;
  try {
    auto showing = views::showScopedDialogAny(context, [container, helpReplay, context]() -> QWidget* {
      return container ? new PasteBoardView(*container, helpReplay, context) : new QWidget;
    });
    co_await std::move(showing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (openDialogCompletion() && openDialogCompletion()->sameAs(mine)) openDialogCompletion().reset();
  mine.complete();
  if (failure) std::rethrow_exception(failure);
}

bool isPasteBoardDialogOpen() {
  return openDialogCompletion().has_value();
}

QCoro::Task<void> pressPasteBoardOpenButton(QPointer<state::StateContainer> container,
                                            QPointer<QWidget> context) {
  auto guiding = runPasteBoardFirstOpenGuide(context, container);
  const bool shown = co_await std::move(guiding);
  if (!context) co_return;
  auto opening = openPasteBoardDialog(container, context, shown ? 1 : 0);
  co_await std::move(opening);
}

QCoro::Task<void> removeFromPasteBoardAndSync(QPointer<state::StateContainer> container, ServerNode node,
                                              QPointer<QWidget> context) {
  if (!container) co_return;
  container->notifier(spectrum::pasteBoardProvider).removeNode(node.id);
  const std::optional<spectrum::EditMindmapState> state = editorState(*container);
  // The removal itself is an unsynced change of the library.
  if (state && state->syncedToCloud &&
      !container->notifier(spectrum::editMindmapProvider).hasPasteBoardChanges())
    co_return;
  auto syncing = container->read(spectrum::mindmapSaveServiceProvider)->sync(context, true);
  co_await std::move(syncing);
}

QCoro::Task<void> confirmStagedDeletion(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                                        ServerNode node) {
  if (!container) co_return;
  std::optional<spectrum::EditMindmapState> state = editorState(*container);
  if (!state) co_return;
  spectrum::BranchUsage usage = spectrum::collectBranchUsage(node, *state);
  while (usage.hasUnreferencedNodes) {
    const spectrum::NodeList nodes = usage.unreferencedNodes;
    const spectrum::EditMindmapState shown = *state;
    auto asking = views::showActionDialog(
        context, QString(),
        [nodes, shown] {
          return nodeListNotice(
              QStringLiteral("该分支下有 %1 个未被引用的节点，为防止遗失，请前往详情页进行进一步处理")
                  .arg(nodes.size()),
              QStringLiteral("stagedUnreferencedText"), s::kMinWidth,
              NodeLabelStripConfig{
                  .rowCount = int(nodes.size()),
                  .contentHash = ::qHash(quint64(nodes.size())),
                  .nodeOf = [nodes](int i) { return std::optional<ServerNode>(*nodes[i]); },
                  .tapOf = {},
                  .syncStateOf =
                      [nodes, shown](int i) {
                        return std::optional<spectrum::NodeSyncVisualState>(
                            nodeCardSyncState(shown, *nodes[i]));
                      },
                  .destructiveOf = [nodes, shown](int i) { return destructiveIn(shown, nodes[i]->id); }});
        },
        {views::DialogAction{.label = QStringLiteral("取消"), .variant = views::ButtonVariant::outline},
         views::DialogAction{.label = QStringLiteral("前往处理"),
                             .variant = views::ButtonVariant::secondary,
                             .value = true,
                             .objectName = QStringLiteral("stagedGoHandle")}},
        QStringLiteral("stagedUnreferencedDialog"));
    const std::optional<std::any> pressed = co_await std::move(asking);
    if (!pressed || !std::any_cast<bool>(&*pressed) || !container) co_return;
    auto handling = container->read(pasteBoardPagesProvider)->openBranchPage(container, context, node);
    co_await std::move(handling);
    if (!container) co_return;
    state = editorState(*container);
    if (!state || !state->nodeById(node.id)) co_return;
    const spectrum::BranchUsage again = spectrum::collectBranchUsage(node, *state);
    // Nothing was handled: the author chose to stop there.
    if (again.unreferencedNodes.size() == usage.unreferencedNodes.size()) co_return;
    usage = again;
  }
  const QString title = richtext::deltaPlainTextWithPlaceholders(node.title).replace(u'\n', u' ').trimmed();
  auto confirming = views::showActionDialog(
      context, QString(),
      [title] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(s::kTitleHelpGap);
        auto* word = new views::ThemedLabel(QStringLiteral("删除"), views::TextRole::foreground,
                                            views::TextSize::title18, body);
        word->setWeight(s::kDeleteTitleWeight);
        heading->addWidget(word);
        auto* name =
            new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::title18, body);
        name->setWeight(s::kDeleteTitleWeight);
        name->setObjectName(QStringLiteral("stagedDeleteNodeTitle"));
        name->setMaximumWidth(s::kDeleteTitleMaxWidth);
        name->setText(name->fontMetrics().elidedText(title, Qt::ElideRight, s::kDeleteTitleMaxWidth));
        name->setToolTip(title);
        heading->addWidget(name, 1);
        column->addLayout(heading);
        auto* text = new views::ThemedLabel(
            QStringLiteral("该节点不存在于当前题谱中，删除后内容将可能无法找回，确认删除吗？"),
            views::TextRole::mutedForeground, views::TextSize::body14, body);
        text->setWordWrap(true);
        column->addWidget(text);
        return body;
      },
      {views::DialogAction{.label = QStringLiteral("取消"), .variant = views::ButtonVariant::outline},
       views::DialogAction{.label = QStringLiteral("确认"),
                           .variant = views::ButtonVariant::destructive,
                           .value = true,
                           .objectName = QStringLiteral("stagedDeleteConfirm")}},
      QStringLiteral("stagedDeleteDialog"));
  const std::optional<std::any> pressed = co_await std::move(confirming);
  if (!pressed || !std::any_cast<bool>(&*pressed) || !container) co_return;
  auto deleting = spectrum::deleteNodeForeverFromEditor(*container, std::move(node), context);
  co_await std::move(deleting);
}

PasteBoardView::PasteBoardView(state::StateContainer& container, int helpReplay, QPointer<QWidget> page,
                               QWidget* parent)
    : QWidget(parent), container_(&container), page_(page), helpReplay_(helpReplay) {
  setObjectName(QString::fromLatin1(kPasteBoardDialogRoute));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(s::kPadding, s::kPadding, s::kPadding, s::kPadding);
  column_->setSpacing(s::kGap);
  auto* header = new QHBoxLayout;
  header->setSpacing(s::kTitleHelpGap);
  header->addWidget(closeButton(QStringLiteral("pasteBoardClose"), this));
  header->addWidget(new views::ThemedLabel(QStringLiteral("暂存库"), views::TextRole::foreground,
                                           views::TextSize::large16, this));
  help_ =
      new shell::HelpPopoverButton(shell::HelpButtonContent{.title = kGuideTitle,
                                                            .text = kGuideText,
                                                            .topicKey = QStringLiteral("mindmap.paste_board"),
                                                            .tooltip = QStringLiteral("点击可再次打开帮助"),
                                                            .iconSize = s::kHelpIconSize},
                                   {}, this);
  help_->setObjectName(QStringLiteral("paste_board_list_dialog_replay"));
  QPointer<PasteBoardView> self(this);
  help_->setOnReplayHandled([self] {
    if (self && self->helpReplay_ != 0) self->helpReplay_ = 0;
  });
  help_->setReplayCounter(helpReplay);
  header->addWidget(help_);
  header->addStretch(1);
  auto* add = new views::KitButton(QString(), views::ButtonVariant::ghost, this);
  add->setObjectName(QStringLiteral("pasteBoardAddNode"));
  add->setAppIcon(views::AppIcon::plus, s::kIconSize);
  add->setToolTip(QStringLiteral("新增节点到暂存库"));
  connect(add, &QPushButton::clicked, this, [this] {
    QPointer<state::StateContainer> owner = container_;
    QPointer<QWidget> context(this);
    QPointer<QWidget> page = page_;
    launch(
        this, [owner, context, page] { return showPasteBoardAddNodeSheet(owner, context, page); },
        "PasteBoardAddNodeButton");
  });
  header->addWidget(add);
  column_->addLayout(header);
  connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  connect(container.watch(spectrum::pasteBoardProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
  setMinimumWidth(s::kMinWidth);
}

void PasteBoardView::paintEvent(QPaintEvent*) {
  paintSurface(this);
}

void PasteBoardView::rebuild() {
  if (!container_) return;
  const auto* value = container_->peek(spectrum::editMindmapProvider);
  if (body_.showUnloaded(column_, value)) return;
  const spectrum::EditMindmapState state = *value->valueOrNull();
  const spectrum::IdList ids = stagedIds(*container_);
  std::vector<std::pair<Uuid, std::optional<ServerNode>>> entries;
  quint64 hash = ::qHash(quint64(ids.size())) | 4;
  for (const Uuid& id : ids) {
    const ServerNode* node = state.nodeById(id);
    entries.emplace_back(id, node ? std::optional<ServerNode>(*node) : std::nullopt);
    hash = hash * 1099511628211ull ^ ::qHash(id.text());
    if (!node) continue;
    hash = hash * 1099511628211ull ^ ::qHash(node->title);
    hash = hash * 1099511628211ull ^ ::qHash(int(node->kind));
    hash = hash * 1099511628211ull ^ ::qHash(node->todoCount.value_or(0));
    hash = hash * 1099511628211ull ^ ::qHash(int(nodeCardSyncState(state, *node)));
    hash = hash * 1099511628211ull ^ (destructiveIn(state, id) ? 0x51u : 0x17u);
    hash = hash * 1099511628211ull ^ (isOnlyStaged(state, id) ? 0x3u : 0x5u);
  }
  hash = hash * 1099511628211ull ^ (state.syncedToCloud ? 0x9e37u : 0u);
  if (body_.shows(hash)) return;
  QWidget* next = nullptr;
  if (entries.empty()) {
    next =
        emptyListView(QStringLiteral("暂存库为空"),
                      QStringLiteral("从图谱中点击节点选择「加入暂存库」，\n或点击右上角\"+\"新增节点至此。"),
                      s::kEmptyIconSize, QStringLiteral("pasteBoardEmpty"));
  } else {
    auto* list = new NodeLabelColumn;
    list->setObjectName(QStringLiteral("pasteBoardList"));
    QPointer<PasteBoardView> self(this);
    const qint64 spectrumId = state.spectrumId().value_or(0);
    list->setConfig(NodeLabelColumnConfig{
        .rowCount = int(entries.size()),
        .contentHash = hash,
        .nodeOf = [entries](int i) { return entries[size_t(i)].second; },
        .onTap =
            [self, spectrumId](const ServerNode& node) {
              if (!self || !self->container_) return;
              std::shared_ptr<const PasteBoardPages> pages = self->container_->read(pasteBoardPagesProvider);
              QPointer<QWidget> context(self.data());
              QPointer<state::StateContainer> owner = self->container_;
              launch(
                  self.data(),
                  [pages, owner, context, node, spectrumId] {
                    return pages->openBranchPreview(owner, context, node, spectrumId);
                  },
                  "PasteBoardView.preview");
            },
        .syncStateOf = [entries, state](int i) -> std::optional<spectrum::NodeSyncVisualState> {
          if (!entries[size_t(i)].second) return std::nullopt;
          return nodeCardSyncState(state, *entries[size_t(i)].second);
        },
        .destructiveOf = [entries, state](int i) { return destructiveIn(state, entries[size_t(i)].first); },
        .suffixOf = [entries, state, self](int i) -> QWidget* {
          if (!entries[size_t(i)].second) return nullptr;
          const ServerNode node = *entries[size_t(i)].second;
          const bool onlyStaged = isOnlyStaged(state, node.id);
          auto* remove = new views::KitButton(
              QString(), onlyStaged ? views::ButtonVariant::destructive : views::ButtonVariant::ghost);
          remove->setObjectName(QStringLiteral("pasteBoardRemove"));
          remove->setAppIcon(views::AppIcon::trash, s::kIconSize);
          remove->setToolTip(onlyStaged ? QStringLiteral("该节点仅存在于暂存库，删除后可能无法找回")
                                        : QStringLiteral("从暂存库移除，不影响题谱中的原节点"));
          QObject::connect(remove, &QPushButton::clicked, remove, [self, node] {
            if (!self) return;
            launch(
                self.data(), [self, node] { return self->remove(node); }, "PasteBoardView.remove");
          });
          return remove;
        },
        .trailingOf = {},
        .missingRowOf = [entries](int i) -> QWidget* {
          auto* box = new QWidget;
          box->setObjectName(QStringLiteral("pasteBoardMissing"));
          auto* column = new QVBoxLayout(box);
          column->setContentsMargins(0, 0, 0, 0);
          column->setSpacing(2);
          column->addWidget(new views::ThemedLabel(
              QStringLiteral("节点缺失 (") + entries[size_t(i)].first.text().left(6) + u')',
              views::TextRole::foreground, views::TextSize::body14, box));
          column->addWidget(new views::ThemedLabel(QStringLiteral("该节点已被永久移除"),
                                                   views::TextRole::mutedForeground, views::TextSize::small12,
                                                   box));
          return box;
        }});
    next = list;
  }
  body_.show(column_, next, hash);
}

QCoro::Task<void> PasteBoardView::remove(ServerNode node) {
  QPointer<state::StateContainer> container = container_;
  QPointer<QWidget> self(this);
  if (!container) co_return;
  const std::optional<spectrum::EditMindmapState> state = editorState(*container);
  if (!state) co_return;
  if (!state->syncedToCloud) {
    auto asking = showSyncRequiredDialog(container, self);
    co_await std::move(asking);
    co_return;
  }
  if (isOnlyStaged(*state, node.id)) {
    auto confirming = confirmStagedDeletion(container, self, std::move(node));
    co_await std::move(confirming);
    co_return;
  }
  auto removing = removeFromPasteBoardAndSync(container, std::move(node), self);
  co_await std::move(removing);
}

QCoro::Task<bool> stageNewNode(QPointer<state::StateContainer> container, ServerNode node,
                               std::optional<std::vector<SolutionFlow>> flows) {
  if (!container) co_return false;
  const bool added = spectrum::addDetachedNodeToShelf(*container, node, flows);
  auto saving = container->read(spectrum::mindmapSaveServiceProvider)->saveLocal(true);
  co_await std::move(saving);
  co_return added;
}

PasteBoardAddNodeSheet::PasteBoardAddNodeSheet(state::StateContainer& container, QPointer<QWidget> page,
                                               QWidget* parent)
    : QWidget(parent), container_(&container), page_(page) {
  setObjectName(QString::fromLatin1(kPasteBoardAddNodeSheetRoute));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(s::kPadding, s::kPadding, s::kPadding, s::kPadding);
  column->setSpacing(s::kSheetRowGap);
  const struct {
    ServerNodeKind kind;
    QString title;
    QString subtitle;
    QString name;
  } rows[] = {
      {ServerNodeKind::problem, QStringLiteral("新增题型节点"),
       QStringLiteral("用于承载题目与解析，是组织题谱结构的主要节点类型。"),
       QStringLiteral("pasteBoardNewProblem")},
      {ServerNodeKind::section, QStringLiteral("新增精讲节点"),
       QStringLiteral("写概念、公式、解题方法，没有练习题，读者点进来就能查阅知识。"),
       QStringLiteral("pasteBoardNewSection")},
      {ServerNodeKind::directory, QStringLiteral("新增导学节点"),
       QStringLiteral("用于分组下级节点，并在理解前介绍接下来要进入的板块。"),
       QStringLiteral("pasteBoardNewDirectory")},
  };
  for (const auto& row : rows) {
    const ServerNodeKind kind = row.kind;
    column->addWidget(sheetTile(
        kind, row.title, row.name, true, row.subtitle,
        [this, kind] {
          QPointer<PasteBoardAddNodeSheet> self(this);
          launch(
              this,
              [self, kind]() -> QCoro::Task<void> {
                if (!self) co_return;
                auto creating = self->create(kind);
                co_await std::move(creating);
              },
              "PasteBoardAddNodeSheet.create");
        },
        s::kMinWidth, this));
  }
}

QCoro::Task<void> PasteBoardAddNodeSheet::create(ServerNodeKind kind) {
  QPointer<PasteBoardAddNodeSheet> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container) co_return;
  const spectrum::EditMindmapState state = container->notifier(spectrum::editMindmapProvider).requireState();
  if (!state.spectrumId()) throw state::StateError(QStringLiteral("EditSpectrum.spectrumId is null"));
  node_sessions::NodeEmbedContext context;
  context.spectrumId = *state.spectrumId();
  if (kind != ServerNodeKind::problem) {
    context.node = newNodeOfKind(kind, spectrum::readEditSpectrumOwnerId(*container));
  }
  auto saved = std::make_shared<bool>(false);
  node_edit::NodeSaveCallback onSave =
      [container, saved](ServerNode node,
                         std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    *saved = true;
    std::optional<std::vector<SolutionFlow>> flows;
    if (scope && !scope->flowsView().empty()) flows = scope->flowsView();
    auto staging = stageNewNode(container, std::move(node), std::move(flows));
    co_await std::move(staging);
  };
  QPointer<QWidget> host = page_ ? page_ : QPointer<QWidget>(this);
  {
    OverlaysAside aside(this);
    auto editing = showWorkspaceSheet(*container, host, std::move(context), std::move(onSave));
    co_await std::move(editing);
  }
  if (*saved && self) views::closeScopedDialog(self, 0);
}

QCoro::Task<void> showPasteBoardAddNodeSheet(QPointer<state::StateContainer> container,
                                             QPointer<QWidget> context, QPointer<QWidget> page) {
  if (!container || !context) co_return;
  auto showing =
      views::showScopedModalSheet<int>(context, views::SheetSide::bottom, [container, page]() -> QWidget* {
        return container ? new PasteBoardAddNodeSheet(*container, page) : new QWidget;
      });
  co_await std::move(showing);
}

QCoro::Task<std::optional<ServerNode>> pickFromPasteBoard(QPointer<state::StateContainer> container,
                                                          QPointer<QWidget> context) {
  if (!container || !context) co_return std::nullopt;
  const spectrum::EditMindmapState state = container->notifier(spectrum::editMindmapProvider).requireState();
  spectrum::NodeList nodes;
  for (const Uuid& id : stagedIds(*container)) {
    if (const ServerNode* node = state.nodeById(id)) nodes.push_back(spectrum::shareNode(*node));
  }
  auto showing = views::showScopedDialog<ServerNode>(context, [nodes, state]() -> QWidget* {
    auto* view = new PickView;
    view->setObjectName(QString::fromLatin1(kPasteBoardPickDialogRoute));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(s::kPadding, s::kPadding, s::kPadding, s::kPadding);
    column->setSpacing(s::kGap);
    auto* header = new QHBoxLayout;
    header->setSpacing(s::kTitleHelpGap);
    header->addWidget(closeButton(QStringLiteral("pasteBoardPickClose"), view));
    header->addWidget(new views::ThemedLabel(QStringLiteral("暂存库"), views::TextRole::foreground,
                                             views::TextSize::large16, view));
    header->addStretch(1);
    column->addLayout(header);
    if (nodes.empty()) {
      column->addWidget(new views::EmptyStateView(
          QStringLiteral("暂存库为空"), std::nullopt,
          new views::IconView(views::AppIcon::inbox, s::kEmptyIconSize, views::IconRole::mutedForeground)));
    } else {
      auto* strip = new NodeLabelStrip(view);
      strip->setObjectName(QStringLiteral("pasteBoardPickList"));
      QPointer<QWidget> held(view);
      quint64 hash = ::qHash(quint64(nodes.size()));
      for (const spectrum::NodePtr& node : nodes) hash = hash * 1099511628211ull ^ ::qHash(node->id.text());
      strip->setConfig(NodeLabelStripConfig{
          .rowCount = int(nodes.size()),
          .contentHash = hash,
          .nodeOf = [nodes](int i) { return std::optional<ServerNode>(*nodes[size_t(i)]); },
          .tapOf = [nodes, held](int i) -> std::function<void()> {
            const ServerNode node = *nodes[size_t(i)];
            return [held, node] {
              if (held) views::closeScopedDialog(held, node);
            };
          },
          .syncStateOf =
              [nodes, state](int i) {
                return std::optional<spectrum::NodeSyncVisualState>(
                    nodeCardSyncState(state, *nodes[size_t(i)]));
              },
          .destructiveOf = {}});
      column->addWidget(strip);
    }
    view->setMinimumWidth(s::kMinWidth);
    return view;
  });
  co_return co_await std::move(showing);
}

QWidget* pasteBoardPickTile(QPointer<state::StateContainer> container,
                            std::function<QCoro::Task<void>(ServerNode)> onPicked, QWidget* parent) {
  SheetTile* tile = nullptr;
  tile = sheetTile(
      views::AppIcon::inbox, QStringLiteral("从暂存库获取"), QStringLiteral("pasteBoardPick"), true,
      std::nullopt,
      [container, onPicked, parent] {
        QPointer<QWidget> context(parent);
        launch(
            parent,
            [container, onPicked, context]() -> QCoro::Task<void> {
              auto picking = pickFromPasteBoard(container, context);
              const std::optional<ServerNode> node = co_await std::move(picking);
              if (!node || !onPicked) co_return;
              auto placing = onPicked(*node);
              co_await std::move(placing);
              if (context) views::closeScopedDialog(context, std::any());
            },
            "PasteBoardPickTile");
      },
      s::kMinWidth, parent);
  return tile;
}

}  // namespace vorlen::workspace
