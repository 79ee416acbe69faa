#include "spectrum/workspace/node_referenced_dialog.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/icon_button.h"
#include "frame/views/icon_view.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/plain_text.h"
#include "spectrum/workspace/detached_task.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/recycle_bin_style.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

namespace s = node_referenced_style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

QString plainTitleOf(const ServerNode& node) {
  return richtext::deltaPlainTextWithPlaceholders(node.title).trimmed();
}

// The label cut to `lines` lines of its width, with an ellipsis.
QString elided(const QString& text, const QFontMetrics& metrics, int width, int lines) {
  QString rest = text;
  QStringList out;
  for (int line = 0; line < lines && !rest.isEmpty(); ++line) {
    if (line == lines - 1 || metrics.horizontalAdvance(rest) <= width) {
      out << metrics.elidedText(rest, Qt::ElideRight, width);
      break;
    }
    int cut = 1;
    while (cut < rest.size() && metrics.horizontalAdvance(rest.left(cut + 1)) <= width) ++cut;
    out << rest.left(cut);
    rest = rest.mid(cut);
  }
  return out.join(QLatin1Char('\n'));
}

QCoro::Task<void> openAt(QPointer<state::StateContainer> container, QPointer<QWidget> context,
                         ServerNode node, int problemIndex, qint64 spectrumId) {
  if (!container || !context) co_return;
  node_sessions::NodeEmbedContext nodeContext = workingCopyNodeContext(*container, node);
  nodeContext.problemIndex = problemIndex;
  if (spectrumId) nodeContext.spectrumId = spectrumId;
  auto showing = showWorkspaceSheet(*container, context, std::move(nodeContext),
                                    savableNodeEditCallback(*container, context));
  co_await std::move(showing);
}

QWidget* locationRow(const spectrum::ProblemContentLocation& location, std::function<void()> onEdit) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("nodeReferenceRow"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(s::kRowPaddingX, s::kRowPaddingY, s::kRowPaddingX, s::kRowPaddingY);
  line->setSpacing(s::kRowGap);
  line->addWidget(
      new views::IconView(views::AppIcon::document, s::kRowIconSize, views::IconRole::mutedForeground, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14, row);
  title->setObjectName(QStringLiteral("nodeReferenceTitle"));
  const QString full = plainTitleOf(*location.node);
  title->setText(elided(full, title->fontMetrics(), s::kTextWidth - 80, 1));
  title->setToolTip(full);
  auto* subtitle = new ThemedLabel(problemLabelOf(*location.node, location.problemIndex),
                                   TextRole::mutedForeground, TextSize::small12, row);
  subtitle->setObjectName(QStringLiteral("nodeReferenceProblem"));
  texts->addWidget(title);
  texts->addWidget(subtitle);
  line->addLayout(texts, 1);
  auto* edit =
      new views::IconButton(views::AppIcon::edit, s::kEditIconSize, views::IconRole::foreground, row);
  edit->setObjectName(QStringLiteral("nodeReferenceEdit"));
  edit->setToolTip(QStringLiteral("编辑"));
  QObject::connect(edit, &QToolButton::clicked, row, std::move(onEdit));
  line->addWidget(edit);
  return row;
}

}  // namespace

std::vector<spectrum::ProblemContentLocation> nodeReferenceLocations(
    const spectrum::MindMapIndex& index, const std::vector<ProblemContentNodeRef>& references) {
  std::vector<spectrum::ProblemContentLocation> out;
  for (const ProblemContentNodeRef& reference : references) {
    if (auto found = spectrum::findProblemContentLocation(index, reference.refParentId))
      out.push_back(*found);
  }
  return out;
}

QString problemLabelOf(const ServerNode& node, int problemIndex) {
  if (problemIndex >= 0 && size_t(problemIndex) < node.problems.size()) {
    const std::optional<QString>& name = node.problems[size_t(problemIndex)].name;
    if (name && !name->isEmpty()) return *name;
  }
  return QStringLiteral("题目 %1").arg(problemIndex + 1);
}

QCoro::Task<void> showNodeReferencedDialog(QPointer<state::StateContainer> container,
                                           QPointer<QWidget> context, ServerNode node,
                                           std::vector<ProblemContentNodeRef> references, qint64 spectrumId,
                                           spectrum::MindMapIndex index) {
  const std::vector<spectrum::ProblemContentLocation> locations = nodeReferenceLocations(index, references);
  // The row whose edit button closed the dialog.
  auto chosen = std::make_shared<std::optional<spectrum::ProblemContentLocation>>();
  auto showing = views::showActionDialog(
      context, QString(),
      [node, locations, chosen]() -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("nodeReferencedBody"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(s::kRowGap);
        auto* close =
            new views::IconButton(views::AppIcon::close, s::kEditIconSize, views::IconRole::foreground, body);
        close->setObjectName(QStringLiteral("nodeReferencedClose"));
        close->setToolTip(QStringLiteral("关闭"));
        QObject::connect(close, &QToolButton::clicked, body,
                         [body] { views::closeScopedDialog(body, std::any()); });
        header->addWidget(close);
        auto* heading =
            new ThemedLabel(QStringLiteral("无法删除节点"), TextRole::foreground, TextSize::title18, body);
        heading->setWeight(600);
        header->addWidget(heading, 1);
        column->addLayout(header);
        auto* text = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14, body);
        text->setObjectName(QStringLiteral("nodeReferencedText"));
        text->setWordWrap(true);
        text->setMaximumWidth(s::kTextWidth);
        const QString title = elided(plainTitleOf(node), text->fontMetrics(), s::kTextWidth, s::kTitleLines)
                                  .replace(QLatin1Char('\n'), QString());
        text->setText(QStringLiteral("节点「") + title +
                      QStringLiteral("」正在被以下位置引用，请先移除引用后再删除："));
        column->addWidget(text);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const spectrum::ProblemContentLocation& location : locations) {
          QPointer<QWidget> anchor(body);
          rows->addWidget(locationRow(location, [anchor, location, chosen] {
            *chosen = location;
            if (anchor) views::closeScopedDialog(anchor, std::any());
          }));
        }
        rows->addStretch(1);
        auto* scroll = new QScrollArea(body);
        scroll->setObjectName(QStringLiteral("nodeReferencedList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(list);
        scroll->setMinimumWidth(s::kTextWidth);
        scroll->setMaximumHeight(s::kListMaxHeight);
        scroll->setFixedHeight(std::min(s::kListMaxHeight, list->sizeHint().height()));
        column->addWidget(scroll);
        return body;
      },
      {views::DialogAction{.label = QStringLiteral("知道了"),
                           .variant = views::ButtonVariant::primary,
                           .objectName = QStringLiteral("nodeReferencedOk")}},
      QStringLiteral("nodeReferencedDialog"));
  co_await std::move(showing);
  if (!*chosen || !container || !context) co_return;
  // The deletion ends here; the editor lives on its own.
  const spectrum::ProblemContentLocation location = **chosen;
  launchDetached(
      context, [=] { return openAt(container, context, *location.node, location.problemIndex, spectrumId); },
      "NodeReferencedDialog.edit");
}

}  // namespace vorlen::workspace
