// The add sheet and the staging library dialog of the child node panel, and what they read.
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "flow/model/flow_save_check.h"
#include "frame/views/scoped_dialogs.h"
#include "node/sessions/node_sync_badge.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/child_node_panel.h"
#include "spectrum/workspace/child_panel_style.h"
#include "spectrum/workspace/node_card_text.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/sheet_tile.h"

namespace vorlen::workspace {

namespace s = child_panel_style;

std::vector<ServerNode> pasteBoardNodes(state::StateContainer& container) {
  // Nothing staged to offer while the working copy or its paste board has no value.
  const std::vector<ServerNode>* nodes = container.peek(spectrum::pasteBoardNodesProvider);
  return nodes ? *nodes : std::vector<ServerNode>{};
}

bool validateFlowsForSave(state::StateContainer& container, node_sessions::PendingChildLinks& scope,
                          const QPointer<QWidget>& context) {
  if (scope.pendingSolutionFlowDrafts.empty()) return true;
  const flow::FlowSaveCheckResult check =
      flow::checkFlowsForSave(flow::FlowCheckContext{}, scope.flowsView());
  if (check.blocks()) {
    spectrum::showMindmapToast(container, context,
                               QString::fromUtf8(s::kFlowsBlocked) + check.blockingMessages.front());
    return false;
  }
  scope.replaceFlowDrafts(check.normalizedFlows);
  return true;
}

QCoro::Task<std::optional<ChildAddChoice>> chooseChildToAdd(QWidget* context, ServerNodeKind parentKind,
                                                            bool stagingEmpty) {
  auto choosing = views::showScopedModalSheet<ChildAddChoice>(
      context, views::SheetSide::bottom, [parentKind, stagingEmpty]() -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(s::kAddSheetName));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(s::kSheetPadding, s::kSheetPadding, s::kSheetPadding, s::kSheetPadding);
        column->setSpacing(s::kTileGap);
        QPointer<QWidget> held(sheet);
        const auto tile = [&](SheetTileIcon icon, const char* title, const QString& name, bool enabled,
                              std::optional<QString> subtitle, ChildAddChoice choice) {
          column->addWidget(sheetTile(
              icon, QString::fromUtf8(title), name, enabled, subtitle,
              [held, choice] {
                if (held) views::closeScopedDialog(held, choice);
              },
              s::kSheetWidth, sheet));
        };
        const bool lecture = parentKind == ServerNodeKind::section;
        if (!lecture) {
          tile(ServerNodeKind::problem, s::kNewQuestion, QStringLiteral("childAddQuestion"), true,
               QString::fromUtf8(s::kNewQuestionNote), ChildAddChoice::question);
          tile(ServerNodeKind::section, s::kNewLecture, QStringLiteral("childAddLecture"), true,
               QString::fromUtf8(s::kNewLectureNote), ChildAddChoice::lecture);
          tile(ServerNodeKind::directory, s::kNewGuide, QStringLiteral("childAddGuide"), true,
               QString::fromUtf8(s::kNewGuideNote), ChildAddChoice::guide);
        }
        std::optional<QString> note;
        if (stagingEmpty) {
          note = QString::fromUtf8(s::kStagingEmptyNote);
        } else if (lecture) {
          note = QString::fromUtf8(s::kStagingReferenceNote);
        }
        tile(views::AppIcon::inbox, lecture ? s::kReferenceExisting : s::kFromStaging,
             QStringLiteral("childAddStaging"), !stagingEmpty, note, ChildAddChoice::staging);
        sheet->setMinimumWidth(s::kSheetWidth + 2 * s::kSheetPadding);
        return sheet;
      });
  co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<ServerNode>> pickStagedNode(state::StateContainer& container, QWidget* context,
                                                      std::vector<ServerNode> nodes) {
  std::vector<spectrum::NodeSyncVisualState> states;
  const std::optional<spectrum::EditMindmapState> state =
      container.notifier(spectrum::editMindmapProvider).current();
  for (const ServerNode& node : nodes)
    states.push_back(state ? nodeCardSyncState(*state, node) : spectrum::NodeSyncVisualState::synced);
  auto picking = views::showActionDialog(
      context, QString::fromUtf8(s::kStagingTitle),
      [nodes, states]() -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("childStagingList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget(scroll);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(s::kTileGap);
        for (size_t i = 0; i < nodes.size(); ++i) {
          const ServerNode node = nodes[i];
          auto* tile = new QPushButton(strip);
          tile->setObjectName(QStringLiteral("child-staging-") + node.id.text());
          tile->setFlat(true);
          tile->setCursor(Qt::PointingHandCursor);
          auto* inside = new QHBoxLayout(tile);
          inside->setContentsMargins(s::kStagingPadding, s::kStagingPadding, s::kStagingPadding,
                                     s::kStagingPadding);
          NodeReferenceChipOptions chip;
          chip.node = node;
          chip.mode = NodeInteractionMode::display;
          chip.syncState = states[i];
          auto* label = new NodeReferenceChip(std::move(chip), s::kStagingTileWidth, tile);
          inside->addWidget(label);
          tile->setMinimumSize(label->sizeHint() + QSize(2 * s::kStagingPadding, 2 * s::kStagingPadding));
          QObject::connect(tile, &QPushButton::clicked, tile,
                           [tile, node] { views::closeScopedDialog(tile, node); });
          row->addWidget(tile);
        }
        row->addStretch(1);
        scroll->setWidget(strip);
        scroll->setMinimumSize(s::kStagingMinWidth, strip->sizeHint().height() + 16);
        return scroll;
      },
      {views::DialogAction{.label = QString::fromUtf8(s::kCancel),
                           .variant = views::ButtonVariant::outline,
                           .value = std::any(),
                           .objectName = QStringLiteral("childStagingCancel")}},
      QString::fromLatin1(s::kStagingDialogName));
  const std::optional<std::any> value = co_await std::move(picking);
  if (!value) co_return std::nullopt;
  if (const ServerNode* node = std::any_cast<ServerNode>(&*value)) co_return *node;
  co_return std::nullopt;
}

}  // namespace vorlen::workspace
