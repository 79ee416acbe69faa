#include "node/fields/introduce_child_dialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/fields/node_fields_style.h"
#include "node/fields/overlay_host_state.h"

namespace vorlen::node_fields {

namespace {

// Calls back when a pointer goes down on the watched widget or anything inside it.
class PointerDownWatcher : public QObject {
 public:
  PointerDownWatcher(QWidget* watched, std::function<void()> onDown)
      : QObject(watched), watched_(watched), onDown_(std::move(onDown)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && onDown_) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (widget && (widget == watched_ || watched_->isAncestorOf(widget))) onDown_();
    }
    return false;
  }

 private:
  QWidget* watched_;
  std::function<void()> onDown_;
};

// The body: the hint above the panel, sized by the window it opens over.
QWidget* dialogBody(state::StateContainer& container, const IntroduceChildDialogArgs& args) {
  ChildNodeSectionInputs inputs;
  inputs.context = args.embedContext;
  inputs.bodyController = args.controller;
  inputs.node =
      args.node ? args.node()
                : (args.embedContext && args.embedContext->node ? *args.embedContext->node : ServerNode{});
  inputs.draftScope = args.draftScope ? args.draftScope() : nullptr;
  inputs.index = args.index;
  inputs.flowMode = false;
  inputs.maxHeight = style::kIntroducePanelMaxHeight;
  inputs.expanded = false;
  QWidget* panel = buildChildNodeSection(container, std::move(inputs));
  if (!panel) throw std::runtime_error("子节点面板不可用");

  const QWidget* window = args.context ? args.context->window() : nullptr;
  const int windowHeight = window ? window->height() : 800;
  auto* body = new QWidget;
  body->setMaximumSize(style::kIntroduceMaxWidth, int(windowHeight * style::kIntroduceMaxHeightShare));
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QWidget(body);
  box->setObjectName(QStringLiteral("introduceChildBox"));
  const int boxWidth =
      window ? std::min(style::kIntroduceBoxWidth, window->width() - style::kIntroduceWindowMargin)
             : style::kIntroduceBoxWidth;
  box->setFixedSize(std::max(boxWidth, 320), int(windowHeight * style::kIntroduceBoxHeightShare));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kIntroduceHintGap);
  auto* hint = new views::ThemedLabel(QString::fromUtf8(style::kIntroduceHint),
                                      views::TextRole::mutedForeground, views::TextSize::body14, box);
  hint->setWordWrap(true);
  column->addWidget(hint);
  panel->setParent(box);
  column->addWidget(panel, 1);
  outer->addWidget(box);
  // Working in the panel keeps the editor the owner of its scope.
  if (args.activate) new PointerDownWatcher(panel, args.activate);
  return body;
}

}  // namespace

QCoro::Task<void> showIntroduceChildDialog(state::StateContainer& container, IntroduceChildDialogArgs args) {
  if (args.activate) args.activate();
  QPointer<NodeEditorOverlayHostState> host = args.overlayHost;
  std::optional<int> token;
  if (host) token = host->requestRichToolbar(args.scope, args.editorScopeId);
  if (args.onOpened) args.onOpened();
  std::exception_ptr failure;
  try {
    QPointer<state::StateContainer> held(&container);
    const QPointer<QWidget> context = args.context;
    auto showing = views::showScopedDialogAny(context, [held, args, context]() -> QWidget* {
      if (!held) throw std::runtime_error("子节点面板不可用");
      QWidget* body = dialogBody(*held, args);
      auto* close =
          new views::KitButton(QString::fromUtf8(style::kIntroduceClose), views::ButtonVariant::outline);
      close->setObjectName(QStringLiteral("introduceChildClose"));
      QObject::connect(close, &QPushButton::clicked, close,
                       [close] { views::closeScopedDialog(close, true); });
      auto* dialog = new views::KitDialog(QString::fromUtf8(style::kIntroduceTitle), body, {close});
      dialog->setObjectName(QString::fromLatin1(kIntroduceChildDialogName));
      // The dialog bounds its own width: the panel's box, never wider than the window allows.
      const int width = body->sizeHint().width() + 2 * style::kIntroduceDialogPadding;
      dialog->setMinimumWidth(width);
      dialog->setMaximumWidth(std::max(width, style::kIntroduceMaxWidth));
      return dialog;
    });
    co_await std::move(showing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (host && token) host->releaseRichToolbar(*token);
  if (args.onClosed) args.onClosed();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vorlen::node_fields
