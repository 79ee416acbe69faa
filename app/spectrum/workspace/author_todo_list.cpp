#include "spectrum/workspace/author_todo_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

#include "delta_json.h"
#include "frame/errors/app_error.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "node/sessions/problem_identity.h"
#include "richtext/editors/todo/todo_icons.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/editors/todo/todo_types.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/author_aids_style.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

using todo::TodoListEntry;
using todo::TodoSourceKind;

namespace {

struct ProblemOwner {
  const ServerNode* node = nullptr;
  int problemIndex = 0;
  std::optional<Uuid> contentId;
};

void addOpenTodos(std::vector<TodoListEntry>& out, const QString& stored, const ServerNode& node,
                  TodoSourceKind source, const QString& label, std::optional<int> problemIndex,
                  std::optional<Uuid> contentId) {
  if (stored.isEmpty()) return;
  for (richtext::TodoEmbedOccurrence& found :
       richtext::collectTodoEmbeds(richtext::deltaFromJsonLenient(stored))) {
    if (found.todo.isResolved) continue;
    out.push_back(TodoListEntry{node, std::move(found), source, label, problemIndex, contentId});
  }
}

qint64 createdMicros(const TodoListEntry& entry) {
  const auto& at = entry.occurrence.todo.createdAt;
  return at ? at->microsecondsSinceEpoch() : 0;
}

// A press on the row runs its action.
class TodoRow : public QWidget {
 public:
  TodoRow(std::function<void(QWidget*)> onPress, QWidget* parent)
      : QWidget(parent), onPress_(std::move(onPress)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onPress_(this);
  }

 private:
  std::function<void(QWidget*)> onPress_;
};

QWidget* skeletonList() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("todo-list-skeleton"));
  auto* column = new QVBoxLayout(box);
  for (int i = 0; i < aids_style::kSkeletonRows; ++i) {
    auto* row = new QWidget(box);
    row->setObjectName(QStringLiteral("todo-list-skeleton-row-%1").arg(i));
    auto* line = new QHBoxLayout(row);
    line->addWidget(new views::SkeletonShape(aids_style::kTodoIconSize, aids_style::kTodoIconSize, 4, row));
    auto* bars = new QVBoxLayout;
    bars->addWidget(new views::SkeletonShape(std::nullopt, aids_style::kSkeletonBarHeight, 4, row));
    bars->addWidget(
        new views::SkeletonShape(aids_style::kSkeletonShortBar, aids_style::kSkeletonBarHeight, 4, row));
    line->addLayout(bars, 1);
    column->addWidget(row);
  }
  column->addStretch();
  return box;
}

}  // namespace

std::vector<TodoListEntry> collectAuthorTodoItems(const spectrum::EditMindmapState& state) {
  std::vector<TodoListEntry> out;
  std::unordered_map<Uuid, const ServerNode*> nodeOwners;
  std::unordered_map<QString, ProblemOwner> problemOwners;
  for (const spectrum::NodePtr& node : state.document->nodes) {
    nodeOwners[node->id] = node.get();
    if (node->introBody) {
      addOpenTodos(
          out, *node->introBody, *node, TodoSourceKind::sectionBody,
          node->kind == ServerNodeKind::directory ? QStringLiteral("导学引导语") : QStringLiteral("精讲正文"),
          std::nullopt, std::nullopt);
    }
    for (int j = 0; j < int(node->problems.size()); ++j) {
      const Problem& problem = node->problems[size_t(j)];
      if (const auto identity = node_sessions::ProblemIdentity::of(problem).rawId)
        problemOwners[*identity] = ProblemOwner{node.get(), j, problem.contentId};
      if (problem.content) {
        addOpenTodos(out, problem.content->content, *node, TodoSourceKind::problemContent,
                     QStringLiteral("题目 %1").arg(j + 1), j, problem.contentId);
      }
    }
  }
  for (const SolutionFlow& flow : state.document->solutionFlows) {
    ProblemOwner owner;
    const QString ref = flow.scopeRefId.trimmed();
    if (flow.scopeKind == SolutionFlowScopeKind::section) {
      const std::optional<Uuid> id = Uuid::parse(ref);
      const auto found = id ? nodeOwners.find(*id) : nodeOwners.end();
      if (found == nodeOwners.end()) continue;
      owner.node = found->second;
    } else {
      const auto found = problemOwners.find(ref);
      if (found == problemOwners.end()) continue;
      owner = found->second;
    }
    const std::optional<int> index = flow.scopeKind == SolutionFlowScopeKind::problem
                                         ? std::optional<int>(owner.problemIndex)
                                         : std::nullopt;
    for (const SolutionSegment& segment : flow.segments) {
      addOpenTodos(out, segment.derivationDelta.value_or(QString()), *owner.node,
                   TodoSourceKind::flowDerivation, QStringLiteral("逻辑环节 · 推导"), index, owner.contentId);
      addOpenTodos(out, segment.outputDelta.value_or(QString()), *owner.node, TodoSourceKind::flowOutput,
                   QStringLiteral("逻辑环节 · 最终得出"), index, owner.contentId);
      addOpenTodos(out, segment.narrativeDelta.value_or(QString()), *owner.node,
                   TodoSourceKind::flowNarrative, QStringLiteral("逻辑环节 · 叙述"), index, owner.contentId);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const TodoListEntry& a, const TodoListEntry& b) {
    return createdMicros(a) > createdMicros(b);
  });
  return out;
}

todo::TodoJumpWorkspace todoJumpWorkspaceOf(state::StateContainer& container, QPointer<QWidget> page) {
  QPointer<state::StateContainer> held(&container);
  const auto working = [held]() -> const spectrum::EditMindmapState* {
    const auto* value = held ? held->peek(spectrum::editMindmapProvider) : nullptr;
    return value ? value->valueOrNull() : nullptr;
  };
  todo::TodoJumpWorkspace jump;
  if (const spectrum::EditMindmapState* state = working()) jump.spectrumId = state->spectrumId();
  jump.firstParentOf = [working](const Uuid& nodeId) -> std::optional<Uuid> {
    const spectrum::EditMindmapState* state = working();
    if (!state) return std::nullopt;
    const spectrum::NodeList& parents = state->index().parentsOf(nodeId);
    if (parents.empty()) return std::nullopt;
    return parents.front()->id;
  };
  jump.isNodeLive = [working](const Uuid& nodeId) {
    const spectrum::EditMindmapState* state = working();
    if (!state || !state->document->nodeById(nodeId)) return false;
    const auto& removed = state->document->removedNodeIds;
    return std::find(removed.begin(), removed.end(), nodeId) == removed.end();
  };
  jump.commitNodeEdit = [held](ServerNode node, std::vector<node_sessions::PendingChildLink>,
                               std::vector<SolutionFlow> flows) -> QCoro::Task<void> {
    if (!held) co_return;
    const std::shared_ptr<spectrum::MindmapSaveService> service =
        held->read(spectrum::mindmapSaveServiceProvider);
    co_await service->commitNodeEdit(std::move(node), std::move(flows), nullptr);
  };
  jump.showWorkspaceSheet = [held, page](QWidget* context, node_sessions::NodeEmbedContext node,
                                         todo::TodoJumpWorkspace::SheetSave save) -> QCoro::Task<void> {
    if (!held) co_return;
    node_edit::NodeSaveCallback onSave = [save](ServerNode saved,
                                                std::shared_ptr<node_sessions::PendingChildLinks> scope) {
      return save(std::move(saved), scope ? *scope : node_sessions::PendingChildLinks{});
    };
    co_await showWorkspaceSheet(*held, page ? page.data() : context, std::move(node), std::move(onSave));
  };
  return jump;
}

AuthorTodoList::AuthorTodoList(state::StateContainer& container, QPointer<QWidget> page, QWidget* parent)
    : QWidget(parent), container_(&container), page_(std::move(page)) {
  setObjectName(QStringLiteral("author-todo-list"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  for (auto* subscription : {container.watch(spectrum::editMindmapProvider, this),
                             container.watch(todo::todoTypesProvider, this)}) {
    connect(subscription, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

void AuthorTodoList::rebuild() {
  if (!container_) return;
  if (body_) {
    layout()->removeWidget(body_);
    body_->deleteLater();
    body_ = nullptr;
  }
  const auto* value = container_->peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* state = value ? value->valueOrNull() : nullptr;
  if (!state) {
    body_ = skeletonList();
    layout()->addWidget(body_);
    return;
  }
  const std::vector<TodoListEntry> items = collectAuthorTodoItems(*state);
  if (items.empty()) {
    auto* empty = new views::ThemedLabel(QStringLiteral("暂无待办事项"), views::TextRole::mutedForeground,
                                         views::TextSize::body14);
    empty->setObjectName(QStringLiteral("todo-list-empty"));
    empty->setAlignment(Qt::AlignCenter);
    body_ = empty;
    layout()->addWidget(body_);
    return;
  }
  const std::vector<todo::TodoTypeView> types =
      todo::todoTypeListOf(container_->peek(todo::todoTypesProvider));
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* rows = new QWidget;
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  QPointer<state::StateContainer> held = container_;
  QPointer<QWidget> page = page_;
  int i = 0;
  for (const TodoListEntry& item : items) {
    const todo::TodoTypeView type = todo::findTodoTypeOrDefault(types, item.occurrence.todo.typeId);
    auto* row = new TodoRow(
        [held, page, item](QWidget* pressed) {
          if (!held) return;
          [](QPointer<QWidget> rowView, QPointer<state::StateContainer> container,
             QPointer<QWidget> workspacePage, TodoListEntry entry) -> QCoro::Task<void> {
            try {
              if (!container || !rowView) co_return;
              co_await todo::openTodoLocation(rowView, *container, std::move(entry),
                                              todoJumpWorkspaceOf(*container, workspacePage));
            } catch (...) {
              errors::reportAppError(std::current_exception(), std::nullopt,
                                     QStringLiteral("AuthorTodoList.openAuthorTodoItem"),
                                     errors::ErrorDisplayMode::toast, rowView);
            }
          }(pressed, held, page, item);
        },
        rows);
    row->setObjectName(QStringLiteral("todo-list-row-%1").arg(i++));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(aids_style::kRowPadding, aids_style::kRowPadding, aids_style::kRowPadding,
                             aids_style::kRowPadding);
    line->setSpacing(aids_style::kRowSpacing);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("todo-list-icon"));
    icon->setPixmap(todo::todoTypeGlyph(type.icon, aids_style::kTodoIconSize,
                                        todo::parseTodoTypeColor(type.color), row->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString content = item.occurrence.todo.content.trimmed();
    auto* title = new views::ThemedLabel(content.isEmpty() ? QStringLiteral("未命名待办") : content,
                                         views::TextRole::foreground, views::TextSize::body14, row);
    title->setObjectName(QStringLiteral("todo-list-title"));
    title->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    auto* subtitle = new QHBoxLayout;
    subtitle->setSpacing(0);
    auto* place = new views::ThemedLabel(QStringLiteral("%1 · %2 · ").arg(type.name, item.label),
                                         views::TextRole::mutedForeground, views::TextSize::small12, row);
    place->setObjectName(QStringLiteral("todo-list-place"));
    place->setTextFormat(Qt::PlainText);
    subtitle->addWidget(place);
    auto* nodeTitle = new editor_views::InlineDeltaText(item.node.title, 1, row);
    nodeTitle->setObjectName(QStringLiteral("todo-list-node"));
    subtitle->addWidget(nodeTitle, 1);
    texts->addLayout(subtitle);
    line->addLayout(texts, 1);
    list->addWidget(row);
  }
  list->addStretch();
  scroll->setWidget(rows);
  body_ = scroll;
  layout()->addWidget(body_);
}

QCoro::Task<void> showAuthorTodoDialog(QPointer<QWidget> context, state::StateContainer& container) {
  QPointer<state::StateContainer> held(&container);
  auto showing = views::showScopedDialogAny(context, [held, context]() -> QWidget* {
    if (!held) return nullptr;
    auto* list = new AuthorTodoList(*held, context);
    list->setFixedSize(aids_style::kTodoWidth, aids_style::kTodoHeight);
    auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
    close->setObjectName(QStringLiteral("todo-dialog-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    auto* dialog = new views::KitDialog(QStringLiteral("待办事项"), list, {close});
    dialog->setObjectName(QStringLiteral("author-todo-dialog"));
    return dialog;
  });
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
