/*
 * Builds the form for a help topic and the dialog around it. The form keeps one draft per channel
 * link in a vector; the cards write into those drafts by reference, so adding or removing a
 * channel changes the vector and then rebuilds the cards and the add menu. Saving reads the
 * topic's own fields from their widgets, passes them with the drafts to the shared checks, and
 * closes the dialog only when a request comes out.
 */
#include "admin/help_topic_editor.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_widgets.h"
#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "runtime/value_io.h"

namespace vorlen::admin {

namespace {

// Both are minimums: the width is set on the dialog, the height on the scrolling column inside it.
constexpr int kEditorWidth = 720;
constexpr int kEditorHeight = 560;

// The text is set before the caller connects to textChanged, so the initial fill does not count as
// an edit.
views::LineField* field(const QString& key, const QString& text, const QString& hint = {}) {
  auto* f = new views::LineField(hint);
  if (!key.isEmpty()) f->setObjectName(key);
  f->setText(text);
  return f;
}

// One channel's card; every edit goes straight into its draft.
QWidget* linkCard(HelpLinkDraft& draft, bool first, HelpTopicEditor* editor) {
  auto* card = new Card;
  card->setObjectName(QStringLiteral("help-link-") + wireNameText(draft.channel));
  auto* head = new QHBoxLayout;
  head->addWidget(sectionTitle(helpLinkChannelName(draft.channel)));
  head->addStretch();
  auto* enabled = new CheckBox(QStringLiteral("启用"));
  enabled->setChecked(draft.enabled);
  // This and the handlers below hold a reference to an element of the editor's draft vector.
  // Growing or erasing from the vector can move or end that element, so each such change has to be
  // followed by rebuildCards(), which makes cards bound to the current elements.
  QObject::connect(enabled, &QCheckBox::toggled, card, [&draft](bool on) { draft.enabled = on; });
  head->addWidget(enabled);
  auto* remove = new views::KitButton(QStringLiteral("移除渠道"), views::ButtonVariant::ghost);
  remove->setToolTip(QStringLiteral("移除渠道"));
  remove->setObjectName(QStringLiteral("help-link-remove"));
  // Copied out so that the remove handler does not depend on the draft, which removeChannel()
  // erases.
  const HelpLinkChannel channel = draft.channel;
  QObject::connect(remove, &QPushButton::clicked, editor,
                   [editor, channel] { editor->removeChannel(channel); });
  head->addWidget(remove);
  card->column()->addLayout(head);
  const QString prefix = QStringLiteral("admin.helpTopicVideo.firstChannel");
  // Only the first card's inputs get object names, which keeps the names unique. They belong to
  // the position and not to a channel: when the first card is removed, the next one receives them
  // on the rebuild.
  auto* label = field(first ? prefix + QStringLiteral("LabelField") : QString(), draft.label);
  QObject::connect(label, &QLineEdit::textChanged, card, [&draft](const QString& t) { draft.label = t; });
  card->column()->addWidget(labeledField(QStringLiteral("按钮文案"), label));
  auto* url = field(first ? prefix + QStringLiteral("UrlField") : QString(), draft.url);
  QObject::connect(url, &QLineEdit::textChanged, card, [&draft](const QString& t) { draft.url = t; });
  card->column()->addWidget(labeledField(QStringLiteral("渠道链接"), url));
  auto* fallback = field(QString(), draft.fallbackUrl.value_or(QString()));
  QObject::connect(fallback, &QLineEdit::textChanged, card, [&draft](const QString& t) {
    // A blank input is stored as no value. An empty string would be checked as a link and refused,
    // and would also stop the draft from counting as untouched. Other text is kept as typed and
    // trimmed during the checks.
    draft.fallbackUrl = t.trimmed().isEmpty() ? std::nullopt : std::optional(t);
  });
  card->column()->addWidget(labeledField(QStringLiteral("兜底链接（可选）"), fallback));
  auto* order = field(first ? prefix + QStringLiteral("SortOrderField") : QString(), draft.sortOrder);
  // Only a hint to input methods; letters can still be typed, so the draft keeps the text and the
  // number is parsed on saving.
  order->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  QObject::connect(order, &QLineEdit::textChanged, card, [&draft](const QString& t) { draft.sortOrder = t; });
  card->column()->addWidget(labeledField(QStringLiteral("渠道排序"), order));
  return card;
}

}  // namespace

// The drafts are taken from the topic first, and the cards are built last, once the widgets they
// depend on exist. Without a topic the fields start empty, with sort order 0 and the topic
// enabled.
HelpTopicEditor::HelpTopicEditor(const std::optional<HelpTopicAdminDetail>& topic, QWidget* parent)
    : QWidget(parent), existing_(topic.has_value()), drafts_(initialLinkDrafts(topic)) {
  setObjectName(QStringLiteral("help-topic-editor"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScrollColumn;
  scroll->setMinimumHeight(kEditorHeight);
  outer->addWidget(scroll);
  QVBoxLayout* column = scroll->column();
  error_ = new views::ThemedLabel({}, views::TextRole::destructive, views::TextSize::body14);
  // The member is declared as a plain QLabel, hence the cast to reach setWeight.
  static_cast<views::ThemedLabel*>(error_)->setWeight(QFont::Bold);
  error_->setObjectName(QStringLiteral("admin.helpTopicVideo.editorError"));
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(error_);
  key_ = field(QStringLiteral("admin.helpTopicVideo.topicKeyField"), topic ? topic->topicKey : QString(),
               QStringLiteral("例如：node_editor.toolbar"));
  column->addWidget(labeledField(QStringLiteral("帮助主题标识 topicKey"), key_));
  title_ = field(QStringLiteral("admin.helpTopicVideo.titleField"), topic ? topic->title : QString());
  column->addWidget(labeledField(QStringLiteral("主题名称"), title_));
  description_ = new views::TextArea(2, 4);
  description_->setObjectName(QStringLiteral("admin.helpTopicVideo.descriptionField"));
  description_->setText(topic ? topic->description.value_or(QString()) : QString());
  column->addWidget(labeledField(QStringLiteral("主题说明（可选）"), description_));
  sortOrder_ = field(QStringLiteral("admin.helpTopicVideo.sortOrderField"),
                     topic ? QString::number(topic->sortOrder) : QStringLiteral("0"));
  sortOrder_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  column->addWidget(labeledField(QStringLiteral("展示排序"), sortOrder_));
  enabled_ = new CheckBox(QStringLiteral("主题启用"));
  enabled_->setObjectName(QStringLiteral("admin.helpTopicVideo.enabledSwitch"));
  enabled_->setChecked(topic ? topic->enabled : true);
  column->addWidget(enabled_);
  column->addWidget(divider());
  auto* head = new QHBoxLayout;
  head->addWidget(sectionTitle(QStringLiteral("渠道链接")));
  head->addStretch();
  add_ = new views::KitButton(QStringLiteral("添加渠道"), views::ButtonVariant::outline);
  add_->setObjectName(QStringLiteral("admin.helpTopicVideo.addChannelButton"));
  // The button owns this menu, and rebuildCards() gets it back through add_->menu(), so it has to
  // be set before the first rebuild.
  add_->setMenu(new QMenu(add_));
  head->addWidget(add_);
  column->addLayout(head);
  if (existing_) {
    auto* note = mutedText(QStringLiteral("编辑既有主题时，移除渠道会在保存后删除该渠道。"));
    note->setWordWrap(true);
    column->addWidget(note);
  }
  auto* cardsBox = new QWidget;
  cards_ = new QVBoxLayout(cardsBox);
  cards_->setContentsMargins(0, 0, 0, 0);
  cards_->setSpacing(8);
  column->addWidget(cardsBox);
  // Needs cards_, add_ and the menu, so it stays at the end.
  rebuildCards();
}

// Recreates every card and the add menu from drafts_, which is the only source; text already typed
// survives because it was written to the drafts.
void HelpTopicEditor::rebuildCards() {
  clearLayout(cards_);
  if (drafts_.empty()) {
    auto* none =
        mutedText(QStringLiteral("至少建议配置一个渠道；未配置渠道的主题不会在用户端展示视频入口。"));
    none->setWordWrap(true);
    cards_->addWidget(none);
  }
  for (size_t i = 0; i < drafts_.size(); ++i) cards_->addWidget(linkCard(drafts_[i], i == 0, this));
  QMenu* menu = add_->menu();
  menu->clear();
  for (HelpLinkChannel channel : helpLinkChannels()) {
    // A channel that has a draft is left out of the menu, so the menu cannot add it twice. With
    // drafts for bilibili and browser, it offers douyin and xiaohongshu.
    const bool taken = std::any_of(drafts_.begin(), drafts_.end(),
                                   [&](const HelpLinkDraft& d) { return d.channel == channel; });
    if (taken) continue;
    QAction* action = menu->addAction(helpLinkChannelName(channel));
    connect(action, &QAction::triggered, this, [this, channel] { addChannel(channel); });
  }
  // With all channels in use the menu is empty and the button is disabled.
  add_->setEnabled(!menu->isEmpty());
}

// The new draft goes last, and its sort order is the count before the insertion: with two drafts
// present it gets 2. That may repeat an order already in use, which the checks accept.
void HelpTopicEditor::addChannel(HelpLinkChannel channel) {
  drafts_.push_back(defaultLinkDraft(channel, int(drafts_.size())));
  rebuildCards();
}

// Changes the drafts only; nothing is sent here. A removed channel is simply absent from the links
// of the next request.
void HelpTopicEditor::removeChannel(HelpLinkChannel channel) {
  drafts_.erase(std::remove_if(drafts_.begin(), drafts_.end(),
                               [&](const HelpLinkDraft& d) { return d.channel == channel; }),
                drafts_.end());
  rebuildCards();
}

// Ends in one of two ways: the text of the first failed check is shown and nothing is returned, or
// an error left from an earlier try is hidden and the request is returned. The drafts are not
// changed, so the user can correct and save again.
std::optional<HelpTopicUpsertRequest> HelpTopicEditor::trySave() {
  auto checked = validateHelpTopicEditor(HelpTopicFields{.topicKey = key_->text(),
                                                         .title = title_->text(),
                                                         .description = description_->text(),
                                                         .sortOrder = sortOrder_->text(),
                                                         .enabled = enabled_->isChecked()},
                                         drafts_);
  if (const QString* error = std::get_if<QString>(&checked)) {
    error_->setText(*error);
    error_->show();
    return std::nullopt;
  }
  error_->hide();
  return std::get<HelpTopicUpsertRequest>(checked);
}

QCoro::Task<std::optional<HelpTopicUpsertRequest>> showHelpTopicEditor(
    QWidget* context, std::optional<HelpTopicAdminDetail> topic) {
  // Captures the topic by value, so the builder does not depend on the caller's object.
  auto build = [topic]() -> QWidget* {
    auto* editor = new HelpTopicEditor(topic);
    auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
    cancel->setObjectName(QStringLiteral("admin.helpTopicVideo.cancelButton"));
    auto* save = new views::KitButton(QStringLiteral("保存"), views::ButtonVariant::primary);
    save->setObjectName(QStringLiteral("admin.helpTopicVideo.saveButton"));
    // An empty std::any stands for no request.
    QObject::connect(cancel, &QPushButton::clicked, cancel,
                     [cancel] { views::closeScopedDialog(cancel, std::any()); });
    QObject::connect(save, &QPushButton::clicked, save, [save, editor] {
      // A failed check leaves the dialog open with its error. A std::any yields its value only
      // under the exact type stored, so this must stay the type given to showScopedDialog below.
      if (auto request = editor->trySave()) views::closeScopedDialog(save, std::any(*request));
    });
    auto* dialog = new views::KitDialog(
        topic ? QStringLiteral("编辑帮助主题") : QStringLiteral("新增帮助主题"), editor, {cancel, save});
    dialog->setObjectName(QStringLiteral("help-topic-editor-dialog"));
    // Wider than the kit's dialogs: the channel cards hold long links.
    dialog->setMinimumWidth(kEditorWidth);
    return dialog;
  };
  auto showing = views::showScopedDialog<HelpTopicUpsertRequest>(context, std::move(build));
  std::optional<HelpTopicUpsertRequest> request = co_await std::move(showing);
  co_return request;
}

}  // namespace vorlen::admin
