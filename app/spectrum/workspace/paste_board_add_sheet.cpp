#include "spectrum/workspace/paste_board_add_sheet.h"

#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/node_sheet.h"
#include "spectrum/workspace/sheet_style.h"
#include "spectrum/workspace/sheet_tile.h"

namespace vorlen::workspace {

namespace s = sheet_style;

QCoro::Task<void> addNodeToPasteBoard(QPointer<QWidget> toastContext,
                                      QPointer<state::StateContainer> container, ServerNode node,
                                      QPointer<QWidget> popContext, PasteBoardHostNavigation navigation) {
  if (!container) co_return;
  const bool added = container->notifier(spectrum::pasteBoardProvider).addNode(node);
  if (!toastContext) co_return;
  if (added) {
    spectrum::showMindmapToast(*container, toastContext, QStringLiteral("已加入暂存库"),
                               QStringLiteral("已引用当前节点，后续修改会同步到原节点"));
    if (navigation == PasteBoardHostNavigation::popUntilEditPage && popContext)
      views::closeScopedDialog(popContext, 0);
  } else {
    spectrum::showMindmapToast(*container, toastContext, QStringLiteral("节点已在暂存库中"),
                               QStringLiteral("无需重复加入，可直接在暂存库中使用"));
  }
}

PasteBoardAddActions defaultPasteBoardAddActions() {
  PasteBoardAddActions actions;
  actions.run = [](QPointer<QWidget> sheet, QPointer<state::StateContainer> container, ServerNode node,
                   PasteBoardAddMode mode) -> QCoro::Task<void> {
    const auto back = PasteBoardHostNavigation::popUntilEditPage;
    if (mode == PasteBoardAddMode::reference) {
      auto adding = addNodeToPasteBoard(sheet, container, std::move(node), sheet, back);
      co_await std::move(adding);
    } else if (mode == PasteBoardAddMode::saveAsCopy) {
      auto saving = saveNodeAsToPasteBoard(container, std::move(node), sheet, sheet, back);
      co_await std::move(saving);
    } else {
      // The editor opens on the page under the sheet, which steps aside for it.
      QPointer<QWidget> page = sheet ? sheet->property("pageContext").value<QWidget*>() : nullptr;
      if (!page) page = sheet ? sheet->window() : nullptr;
      if (sheet) views::closeScopedDialog(sheet, 0);
      auto editing = editThenSaveNodeAsToPasteBoard(page, container, std::move(node), page);
      co_await std::move(editing);
    }
  };
  return actions;
}

const state::Holder<std::shared_ptr<const PasteBoardAddActions>> pasteBoardAddActionsProvider(
    QStringLiteral("pasteBoardAddActionsProvider"),
    [](state::Ref) { return std::make_shared<const PasteBoardAddActions>(defaultPasteBoardAddActions()); },
    state::Life::keepAlive);

PasteBoardAddSheet::PasteBoardAddSheet(state::StateContainer& container, const ServerNode& node,
                                       QPointer<QWidget> page, QWidget* parent)
    : QWidget(parent), container_(&container), node_(node) {
  setObjectName(QString::fromLatin1(kPasteBoardAddSheetRoute));
  setProperty("pageContext", QVariant::fromValue<QWidget*>(page.data()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(s::kRowPadding, s::kAddSheetTopPadding, s::kRowPadding, s::kRowPadding);
  column->setSpacing(0);
  auto* title = new views::ThemedLabel(QStringLiteral("加入暂存库"), views::TextRole::foreground,
                                       views::TextSize::large16, this);
  title->setWeight(s::kAddTitleWeight);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  column->addSpacing(s::kAddSubtitleGap);
  auto* subtitle = new views::ThemedLabel(QStringLiteral("选择加入方式"), views::TextRole::mutedForeground,
                                          views::TextSize::body14, this);
  subtitle->setAlignment(Qt::AlignCenter);
  column->addWidget(subtitle);
  column->addSpacing(s::kAddLinkGap);
  QWidget* link = nodeTitleLink(container, node, page, this);
  column->addWidget(link, 0, Qt::AlignHCenter);
  column->addSpacing(s::kAddTilesGap);
  const struct {
    views::AppIcon icon;
    QString title;
    QString subtitle;
    QString name;
    PasteBoardAddMode mode;
  } entries[] = {
      {views::AppIcon::inbox, QStringLiteral("引用当前节点"),
       QStringLiteral("不复制内容，只把当前节点加入暂存库"), QStringLiteral("pasteBoardReference"),
       PasteBoardAddMode::reference},
      {views::AppIcon::document, QStringLiteral("另存为副本"),
       QStringLiteral("创建独立副本，之后修改互不影响"), QStringLiteral("pasteBoardSaveAs"),
       PasteBoardAddMode::saveAsCopy},
      {views::AppIcon::edit, QStringLiteral("编辑后另存为副本"),
       QStringLiteral("先调整内容，再保存为副本并加入暂存库"), QStringLiteral("pasteBoardEditThenSaveAs"),
       PasteBoardAddMode::editThenSaveAsCopy},
  };
  for (const auto& entry : entries) {
    SheetTile* tile = sheetTile(
        entry.icon, entry.title, entry.name, true, entry.subtitle,
        [this, mode = entry.mode] {
          [](QPointer<PasteBoardAddSheet> sheet, PasteBoardAddMode mode) -> QCoro::Task<> {
            try {
              if (sheet) {
                auto running = sheet->run(mode);
                co_await std::move(running);
              }
            } catch (...) {
              errors::reportAppError(std::current_exception(), std::nullopt,
                                     QStringLiteral("PasteBoardAddSheet.run"),
                                     errors::ErrorDisplayMode::toast, QPointer<QWidget>(sheet.data()));
            }
          }(this, mode);
        },
        s::kSheetWidth, this);
    tiles_.push_back(tile);
    column->addWidget(tile);
    column->addSpacing(s::kTileGap);
  }
}

void PasteBoardAddSheet::setBusy(bool busy) {
  busy_ = busy;
  for (QWidget* tile : tiles_) tile->setEnabled(!busy);
}

QCoro::Task<void> PasteBoardAddSheet::run(PasteBoardAddMode mode) {
  if (busy_ || !container_) co_return;
  QPointer<PasteBoardAddSheet> self(this);
  std::shared_ptr<const PasteBoardAddActions> actions = container_->read(pasteBoardAddActionsProvider);
  setBusy(true);
  try {
    auto running = actions->run(this, container_, node_, mode);
    co_await std::move(running);
  } catch (...) {
    if (self) self->setBusy(false);
    throw;
  }
  if (self) self->setBusy(false);
}

QCoro::Task<void> showPasteBoardAddSheet(QPointer<QWidget> context, QPointer<state::StateContainer> container,
                                         ServerNode node) {
  if (!context || !container) co_return;
  views::DialogBuilder builder = [container, node, context]() -> QWidget* {
    return container ? new PasteBoardAddSheet(*container, node, context) : new QWidget;
  };
  auto showing = views::showScopedModalSheet<int>(context, views::SheetSide::bottom, std::move(builder));
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
