/*
 * Lays out an admin form for exporting spectra and handling a spectrum's edit lock, and leaves the
 * work itself to a controller found through the state container. The constructor only makes
 * widgets and connections; the first show fetches the client and subscribes, and until then clicks
 * are dropped. A click copies the field texts and hands a coroutine to start(); the controller's
 * state comes back through refresh(), which redraws options, buttons, lock card and message.
 * Coroutines that touch the page after a wait hold it by QPointer, since it can be destroyed
 * meanwhile.
 */
#include "admin/export_lock_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "admin/admin_inputs.h"
#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/export_lock_controller.h"
#include "admin/export_lock_style.h"
#include "admin/node_lookup_dialog.h"
#include "frame/app_state/app_sources.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"

namespace vorlen::admin {

namespace st = export_style;
using views::ButtonVariant;
using views::KitButton;

namespace {

// Both times on the lock card pass through here, so they are in the same local zone and can be
// compared by eye; a missing time becomes "-".
QString localIso(const std::optional<Timestamp>& time) {
  if (!time) return QStringLiteral("-");
  return time->toQDateTime().toLocalTime().toString(Qt::ISODateWithMs);
}

}  // namespace

// Being locked wins over being expired, and the free line is what remains: isLocked false with
// isExpired true gives the expired line, both false the free one. The card is returned without a
// parent, so the caller has to put it in a layout.
QWidget* lockStatusCard(const AdminSpectrumLockStatus& status) {
  auto* card = new Card;
  card->setObjectName(QStringLiteral("admin-lock-status-card"));
  QString line = st::kFreeLine;
  if (status.isLocked) {
    line = st::kLockedLine;
  } else if (status.isExpired) {
    line = st::kExpiredLine;
  }
  auto* state = new views::ThemedLabel(line, views::TextRole::foreground, views::TextSize::body14);
  state->setObjectName(QStringLiteral("lock-state-line"));
  state->setWeight(QFont::DemiBold);
  card->column()->addWidget(state);
  for (const QString& text :
       {QStringLiteral("Spectrum.id: ") + QString::number(status.spectrumId),
        QStringLiteral("sessionId: ") + status.activeEditorSessionId.value_or(QStringLiteral("-")),
        QStringLiteral("lockUntil: ") + localIso(status.editLockUntil),
        QStringLiteral("serverNow: ") + localIso(status.serverNow)}) {
    card->column()->addWidget(
        selectableText(text, views::TextRole::mutedForeground, views::TextSize::small12));
  }
  return card;
}

AdminExportLockPage::AdminExportLockPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminExportLockPage"));
  QVBoxLayout* column = pageColumn(this, st::kMaxWidth)->column();

  // Read once while building, not watched: the line keeps the address found here. An address of
  // blanks trims to empty and shows the main client's name instead.
  const AppConfig& config = container_.read(app_state::appConfigSourceProvider);
  const QString api = config.apiUrl.value_or(QString()).trimmed();
  auto* server = mutedText(st::kServer + (api.isEmpty() ? st::kMainClient : api), views::TextSize::body14);
  server->setObjectName(QStringLiteral("admin.serverLine"));
  column->addWidget(server);

  column->addWidget(sectionTitle(st::kOptionsTitle));
  using Setter = void (AdminExportLockController::*)(bool);
  // The rows, the object names below and the flags array in refresh() are matched by index alone.
  // Index 2, for example, is the author info in all three, so a new or moved option must change in
  // the same place in each.
  const std::vector<std::pair<QString, Setter>> optionRows{
      {st::kProblemContents, &AdminExportLockController::setIncludeProblemContents},
      {st::kProductInfo, &AdminExportLockController::setIncludeProductInfo},
      {st::kAuthorInfo, &AdminExportLockController::setIncludeAuthorInfo},
      {st::kModeration, &AdminExportLockController::setIncludeModeration}};
  const QStringList optionKeys{
      QStringLiteral("admin.includeProblemContents"), QStringLiteral("admin.includeProductInfo"),
      QStringLiteral("admin.includeAuthorInfo"), QStringLiteral("admin.includeModeration")};
  for (size_t i = 0; i < optionRows.size(); ++i) {
    auto* box = new CheckBox(optionRows[i].first);
    box->setObjectName(optionKeys[qsizetype(i)]);
    box->setChecked(true);
    const Setter setter = optionRows[i].second;
    // Before the first show there is no client to look the controller up with, so a toggle made by
    // then is ignored. Later ones go straight to the setter chosen for this row.
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
      if (subscription_) (controller().*setter)(on);
    });
    options_ << box;
    column->addWidget(box);
  }

  subtree_ = new LineField;
  subtree_->setObjectName(QStringLiteral("admin.rootNodeIdField"));
  column->addWidget(labeledField(st::kSubtreeLabel, subtree_, st::kSubtreeHint));

  // A button made here also joins actions_, which is how refresh() disables it while the
  // controller is busy. One built without this helper would stay clickable during a server action.
  const auto button = [this](const QString& text, ButtonVariant variant, const QString& key) {
    auto* b = new KitButton(text, variant);
    b->setObjectName(key);
    actions_ << b;
    return b;
  };
  const auto buttonRow = [](std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (QWidget* b : buttons) row->addWidget(b);
    row->addStretch();
    return row;
  };

  column->addSpacing(style::kColumnSpacing);
  column->addWidget(divider());
  column->addWidget(sectionTitle(st::kSingleTitle));
  singleId_ = new LineField(st::kSingleHint);
  singleId_->setObjectName(QStringLiteral("admin.singleSpectrumIdField"));
  // This only suggests a keyboard to input methods; letters can still be typed or pasted, so the
  // text has to be parsed before it is used as an id.
  singleId_->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(labeledField(st::kSingleLabel, singleId_));
  auto* exportSingle =
      button(st::kExportSingle, ButtonVariant::primary, QStringLiteral("admin.exportSingleButton"));
  auto* nodeTable = button(st::kNodeTable, ButtonVariant::outline, QStringLiteral("admin.nodeTableButton"));
  column->addLayout(buttonRow({exportSingle, nodeTable}));

  column->addSpacing(style::kColumnSpacing);
  column->addWidget(divider());
  column->addWidget(sectionTitle(st::kLockTitle));
  reason_ = new LineField(st::kReasonHint);
  reason_->setObjectName(QStringLiteral("admin.unlockReasonField"));
  column->addWidget(labeledField(st::kReasonLabel, reason_));
  auto* query = button(st::kQueryLock, ButtonVariant::outline, QStringLiteral("admin.queryLockButton"));
  auto* unlock =
      button(st::kForceUnlock, ButtonVariant::secondary, QStringLiteral("admin.forceUnlockButton"));
  column->addLayout(buttonRow({query, unlock}));
  // Stays empty until a lock status has been read; refresh() empties and refills it.
  lockSlot_ = new QVBoxLayout;
  lockSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(lockSlot_);

  column->addSpacing(style::kColumnSpacing);
  column->addWidget(divider());
  column->addWidget(sectionTitle(st::kBatchTitle));
  batch_ = new TextArea(st::kBatchMinLines, st::kBatchMaxLines, st::kBatchHint);
  batch_->setObjectName(QStringLiteral("admin.batchSpectrumIdsField"));
  column->addWidget(labeledField(st::kBatchLabel, batch_));
  auto* exportBatch =
      button(st::kExportBatch, ButtonVariant::primary, QStringLiteral("admin.exportBatchButton"));
  column->addLayout(buttonRow({exportBatch}));

  auto* message = new Card;
  message->setObjectName(QStringLiteral("admin-export-message-card"));
  auto* messageText = selectableText(QString());
  messageText->setObjectName(QStringLiteral("admin.exportMessage"));
  message->column()->addWidget(messageText);
  // An empty message means no card at all, so it starts hidden and refresh() decides from then on.
  message->hide();
  messageCard_ = message;
  messageText_ = messageText;
  column->addWidget(message);

  // The texts are taken at the click, so editing a field while the export runs does not change
  // what it exports. The QPointer lets the controller see whether the page is still there when it
  // needs a parent for the save dialog.
  connect(exportSingle, &QPushButton::clicked, this, [this] {
    QPointer<QWidget> context(this);
    const QString subtree = subtree_->text();
    const QString id = singleId_->text();
    start(QStringLiteral("AdminExportLockPage.exportSingle"),
          [this, context, subtree, id] { return controller().exportSingle(context, subtree, id); });
  });
  connect(exportBatch, &QPushButton::clicked, this, [this] {
    QPointer<QWidget> context(this);
    const QString subtree = subtree_->text();
    const QString ids = batch_->text();
    start(QStringLiteral("AdminExportLockPage.exportBatch"),
          [this, context, subtree, ids] { return controller().exportBatch(context, subtree, ids); });
  });
  // The lock query has no id field of its own: it shares the single export's field, as do the
  // force release and the node table.
  connect(query, &QPushButton::clicked, this, [this] {
    const QString id = singleId_->text();
    start(QStringLiteral("AdminExportLockPage.queryLock"), [this, id] { return controller().queryLock(id); });
  });
  connect(unlock, &QPushButton::clicked, this, &AdminExportLockPage::forceUnlock);
  connect(nodeTable, &QPushButton::clicked, this, &AdminExportLockPage::openNodeTable);
}

// Runs its setup on the first show only. The client must be stored before the watch, because the
// provider is keyed by it and controller() uses the same key later. The closing refresh() draws
// the current state without waiting for a change.
void AdminExportLockPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (subscription_) return;
  client_ = container_.read(app_state::serverAccessProvider).client;
  subscription_ = container_.watch(adminExportLockControllerProvider(client_), this);
  connect(subscription_, &state::Subscription::changed, this, &AdminExportLockPage::refresh);
  refresh();
}

// Valid only once showEvent() has set client_; callers check subscription_ first, which is set
// after it.
AdminExportLockController& AdminExportLockPage::controller() const {
  return container_.notifier(adminExportLockControllerProvider(client_));
}

// Drops the action when the page has not subscribed yet. A coroutine lambda reads its captures
// from the closure inside this std::function, so that object has to live until the coroutine ends.
void AdminExportLockPage::start(const QString& label, std::function<QCoro::Task<void>()> action) {
  if (!subscription_) return;
  shell::startGuarded(label, this, std::move(action));
}

// Redraws from the controller's state and leaves the page as it is when there is none yet. The
// text fields are not disabled while busy, which is harmless to a running action because it works
// on copies.
void AdminExportLockPage::refresh() {
  const AdminExportLockState* s = container_.peek(adminExportLockControllerProvider(client_));
  if (!s) return;
  for (QWidget* w : options_) w->setEnabled(!s->busy);
  for (QWidget* w : actions_) w->setEnabled(!s->busy);
  const bool flags[] = {s->includeProblemContents, s->includeProductInfo, s->includeAuthorInfo,
                        s->includeModeration};
  for (qsizetype i = 0; i < options_.size(); ++i) {
    // Without the blocker, setChecked would emit toggled and call the controller's setter in the
    // middle of showing the state that setter produced.
    const QSignalBlocker quiet(options_[i]);
    options_[i]->setChecked(flags[i]);
  }
  clearLayout(lockSlot_);
  if (s->lockStatus) lockSlot_->addWidget(lockStatusCard(*s->lockStatus));
  static_cast<QLabel*>(messageText_)->setText(s->message);
  messageCard_->setVisible(!s->message.isEmpty());
}

// Asks for confirmation, then releases the lock. The id and reason are copied before the dialog
// opens, so the release concerns the id that was confirmed even if the field changes meanwhile.
void AdminExportLockPage::forceUnlock() {
  if (!subscription_) return;
  QPointer<AdminExportLockPage> self(this);
  const QString idText = singleId_->text();
  const QString reason = reason_->text();
  start(QStringLiteral("AdminExportLockPage.forceUnlock"), [self, idText, reason]() -> QCoro::Task<void> {
    if (!self) co_return;
    const std::optional<qint64> id = parseSpectrumId(idText);
    // A text that is no id skips the question, as there is no spectrum to name in it, and goes to
    // the controller unparsed.
    if (id) {
      const views::DialogAction cancel{.label = st::kCancel,
                                       .variant = ButtonVariant::outline,
                                       .objectName = QStringLiteral("admin.forceUnlockCancelButton")};
      const views::DialogAction confirm{.label = st::kContinue,
                                        .variant = ButtonVariant::primary,
                                        .objectName = QStringLiteral("admin.forceUnlockConfirmButton")};
      const QString text =
          QStringLiteral("将强制释放题谱 %1 的编辑锁，可能影响正在编辑的会话。是否继续？").arg(*id);
      auto asking = views::askToConfirm(self, st::kConfirmTitle, text, cancel, confirm,
                                        QStringLiteral("admin-force-unlock-dialog"));
      const bool go = co_await std::move(asking);
      // The wait lasts as long as the dialog is open, so the page may be gone by the time the
      // answer arrives; the check must come before self is used again.
      if (!go || !self) co_return;
    }
    // Both parameters are strings with the reason first; swapping them would still compile.
    auto releasing = self->controller().forceUnlock(reason, idText);
    co_await std::move(releasing);
  });
}

// Loads the rows first and opens the dialog only if there are some to hand over; with no result
// nothing opens. An empty list is still a result and does open it.
void AdminExportLockPage::openNodeTable() {
  if (!subscription_) return;
  QPointer<AdminExportLockPage> self(this);
  const QString idText = singleId_->text();
  start(QStringLiteral("AdminExportLockPage.nodeTable"), [self, idText]() -> QCoro::Task<void> {
    if (!self) co_return;
    auto loading = self->controller().loadNodeSummaries(idText);
    std::optional<std::vector<AdminSpectrumNodeSummary>> rows = co_await std::move(loading);
    if (!rows || !self) co_return;
    // Dereferencing the parsed id relies on loadNodeSummaries giving no result for a text that
    // parseSpectrumId rejects. That rule must hold if either of them changes.
    auto showing = showSpectrumNodeLookupDialog(self, *parseSpectrumId(idText), std::move(*rows));
    co_await std::move(showing);
  });
}

}  // namespace vorlen::admin
