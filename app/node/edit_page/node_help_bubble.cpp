/*
 * Builds the help button of a node's editor, with texts chosen by the node's kind. Where the kind
 * has an auto-open counter, the button is tied to it both ways: the counter's value goes in at
 * construction and on later changes, and the button's callbacks write back that a request was
 * handled or that the hint was shown. A kind without a counter gets the texts alone.
 */
#include "node/edit_page/node_help_bubble.h"

#include <QPointer>

#include "frame/feature_holders/editor_holders.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "node/edit_page/edit_page_style.h"
#include "node/edit_page/node_editor_body.h"
#include "social/user_guide_controller.h"

namespace vorlen::node_edit {

namespace {

// The counter decides whether the auto-open part is wired at all. guideKey is read only when a
// counter is set, so an entry with a counter must have a key too.
struct HelpBubble {
  shell::HelpButtonContent content;
  const state::NotifierHolder<feature_holders::HelpAutoOpenNotifier>* counter = nullptr;
  const char* guideKey = nullptr;
  QString viewKey;
};

std::optional<HelpBubble> helpBubbleFor(std::optional<ServerNodeKind> kind) {
  if (!kind) return std::nullopt;
  const QString tooltip = QStringLiteral("不熟悉这里？点开看说明");
  switch (*kind) {
    case ServerNodeKind::problem:
      return HelpBubble{{QStringLiteral("题型节点编辑页做什么？"),
                         QStringLiteral("题型节点承载一道或多道题目，是读者练习与理解解析的核心节点。\n"
                                        "在这里编辑题目内容与参考答案，并用Vorlen把解法拆成环节。\n"
                                        "Vorlen中的关键环节可关联子节点，读者遇到难点时能下钻查阅。"),
                         QStringLiteral("node_editor.problem_editor"), tooltip, style::kHelpIconSize},
                        &feature_holders::problemEditorHelpAutoOpenProvider,
                        social::kProblemEditorGuide,
                        QStringLiteral("problem_editor_question_help")};
    case ServerNodeKind::section:
      return HelpBubble{
          {QStringLiteral("精讲节点编辑页做什么？"),
           QStringLiteral("精讲节点用于讲解概念、公式与解题方法，不承载题目和Vorlen。\n"
                          "在这里填写标题概括本节要点，并在精讲内容区编写正文，支持插入公式、图片与视频。\n"
                          "也可添加子节点进一步细分知识点；子节点不会进入读者的练习路径，仅供下钻查阅。"),
           QStringLiteral("node_editor.section_editor"), tooltip, style::kHelpIconSize},
          &feature_holders::sectionEditorHelpAutoOpenProvider,
          social::kSectionEditorGuide,
          QStringLiteral("section_editor_question_help")};
    // With no counter and an empty view key, this kind gets no replay callbacks, no subscription
    // and no object name.
    case ServerNodeKind::directory:
      return HelpBubble{
          {QStringLiteral("导学节点编辑页做什么？"),
           QStringLiteral("导学节点用于分组下级节点，不直接承载题目。\n"
                          "导学引导语会在读者进入下级内容前展示，帮助说明接下来要理解的板块。\n"
                          "用好导学节点能让题谱结构更易读。"),
           QStringLiteral("node_editor.directory_editor"), QStringLiteral("查看说明"), style::kHelpIconSize},
          nullptr,
          nullptr,
          {}};
  }
  return std::nullopt;
}

}  // namespace

// Returns null when there is no kind, so the caller must check. The button is made without a
// parent, which leaves its placement and ownership to the caller.
shell::HelpPopoverButton* makeNodeHelpBubble(state::StateContainer& container,
                                             std::optional<ServerNodeKind> kind) {
  std::optional<HelpBubble> bubble = helpBubbleFor(kind);
  if (!bubble) return nullptr;
  shell::HelpReplay replay;
  QPointer<state::StateContainer> guard(&container);
  // Copied out of the local bubble, because the callbacks below run after this function has
  // returned.
  const auto* counter = bubble->counter;
  if (counter) {
    replay.counter = container.read(*counter);
    // A handled request of 1 becomes -1 and the next request makes it 2, so a new request never
    // looks like a handled one.
    replay.onReplayHandled = [guard, counter] {
      if (guard && !guard->isDisposed()) consumeHelpAutoOpen(guard->notifier(*counter));
    };
    const QString key = QString::fromUtf8(bubble->guideKey);
    replay.onHintShown = [guard, key] {
      if (guard && !guard->isDisposed())
        guard->notifier(social::userGuideControllerProvider).markGuideCompleted(key);
    };
  }
  auto* help = new shell::HelpPopoverButton(bubble->content, std::move(replay));
  if (!bubble->viewKey.isEmpty()) help->setObjectName(bubble->viewKey);
  if (counter) {
    // The read above covers only the value at construction; this passes on later ones. With the
    // button as context object, Qt drops the connection when the button is destroyed, so the
    // lambda's raw pointer is not used after that.
    auto* watch = container.watch(*counter, help);
    QObject::connect(watch, &state::Subscription::changed, help, [guard, counter, help] {
      if (guard && !guard->isDisposed()) help->setReplayCounter(guard->read(*counter));
    });
  }
  return help;
}

}  // namespace vorlen::node_edit
