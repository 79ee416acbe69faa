/*
 * Shows user counts and recharge figures for a chosen time window, optionally narrowed to one
 * invite code. Pinning, unpinning, choosing a preset and applying custom days change the page's
 * fields and then go through startLoad() to load(), which lets one request run at a time. A
 * finished load leaves either an answer or an error text, and refresh() rebuilds the visible page
 * from the fields. The first show reads the remembered code and starts the first load.
 */
#include "admin/growth_dashboard_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/growth_dashboard.h"
#include "admin/growth_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "media/format_hundredths.h"
#include "media/views/busy_spinner.h"

namespace vorlen::admin {

namespace st = growth_style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The key names the row, while the number inside is called "value" in each row, so a lookup has to
// find the row first and then its value.
QWidget* statRow(const QString& label, const QString& value, bool total, const QString& key) {
  auto* row = new QWidget;
  row->setObjectName(key);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->addWidget(new ThemedLabel(label, TextRole::foreground, TextSize::body14));
  layout->addStretch();
  auto* number = new ThemedLabel(value, TextRole::foreground, total ? TextSize::large16 : TextSize::body14);
  number->setObjectName(QStringLiteral("value"));
  if (total) number->setWeight(QFont::DemiBold);
  layout->addWidget(number);
  return row;
}

// Returns the card itself, not a plain widget, so that callers can go on adding rows to its
// column.
Card* statCard(const QString& key, const QString& title, const QString& subtitle) {
  auto* card = new Card;
  card->setObjectName(key);
  auto* heading = sectionTitle(title);
  card->column()->addWidget(heading);
  card->column()->addWidget(mutedText(subtitle));
  return card;
}

// The total is the answer's own figure; it is not summed from authors and viewers here.
QWidget* countsCard(const QString& key, const QString& title, const QString& subtitle,
                    const AdminGrowthRoleCounts& counts) {
  Card* card = statCard(key, title, subtitle);
  card->column()->addWidget(
      statRow(st::kAuthors, QString::number(counts.authorCount), false, QStringLiteral("authors")));
  card->column()->addWidget(
      statRow(st::kViewers, QString::number(counts.viewerCount), false, QStringLiteral("viewers")));
  card->column()->addWidget(
      statRow(st::kTotal, QString::number(counts.totalCount), true, QStringLiteral("total")));
  return card;
}

// A nested record of the answer; the reader always fills them, a default-built answer may not.
template <class T>
T orEmpty(const Box<T>& box) {
  return box ? *box : T{};
}

}  // namespace

AdminGrowthDashboardPage::AdminGrowthDashboardPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminGrowthDashboardPage"));
  QVBoxLayout* column = pageColumn(this, st::kMaxWidth)->column();

  auto* title = new ThemedLabel(st::kTitle, TextRole::foreground, TextSize::title18);
  title->setWeight(QFont::DemiBold);
  column->addWidget(title);
  column->addWidget(mutedText(st::kIntro, TextSize::body14));

  invite_ = new LineField;
  invite_->setObjectName(QStringLiteral("admin.growthDashboard.inviteField"));
  column->addWidget(labeledField(st::kInviteLabel, invite_));
  pinButton_ = new KitButton(st::kPin, ButtonVariant::primary);
  pinButton_->setObjectName(QStringLiteral("admin.growthDashboard.pinButton"));
  unpinButton_ = new KitButton(st::kUnpin, ButtonVariant::outline);
  unpinButton_->setObjectName(QStringLiteral("admin.growthDashboard.unpinButton"));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(pinButton_);
  buttons->addWidget(unpinButton_);
  buttons->addStretch();
  column->addLayout(buttons);
  pinnedLine_ = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14);
  pinnedLine_->setObjectName(QStringLiteral("admin.growthDashboard.pinnedLine"));
  pinnedLine_->hide();
  column->addWidget(pinnedLine_);

  presetSelect_ = new Select;
  presetSelect_->setObjectName(QStringLiteral("admin.growthDashboard.windowPresetSelect"));
  // Each item carries its enum value as an int. choosePreset() casts it back and refresh() finds
  // the item by it, so the order of the items can change without touching either.
  presetSelect_->addItem(st::kLast7, int(AdminGrowthTimeWindowPreset::last7Days));
  presetSelect_->addItem(st::kLast30, int(AdminGrowthTimeWindowPreset::last30Days));
  presetSelect_->addItem(st::kCustom, int(AdminGrowthTimeWindowPreset::custom));
  column->addWidget(labeledField(st::kWindowLabel, presetSelect_));

  customBox_ = new QWidget;
  auto* custom = new QVBoxLayout(customBox_);
  custom->setContentsMargins(0, 0, 0, 0);
  custom->setSpacing(style::kColumnSpacing);
  customStart_ = new LineField;
  customStart_->setObjectName(QStringLiteral("admin.growthDashboard.customStartField"));
  customEnd_ = new LineField;
  customEnd_->setObjectName(QStringLiteral("admin.growthDashboard.customEndField"));
  custom->addWidget(labeledField(st::kCustomStart, customStart_));
  custom->addWidget(labeledField(st::kCustomEnd, customEnd_));
  applyCustom_ = new KitButton(st::kApplyCustom, ButtonVariant::outline);
  applyCustom_->setObjectName(QStringLiteral("admin.growthDashboard.applyCustomButton"));
  custom->addWidget(applyCustom_, 0, Qt::AlignLeft);
  customBox_->hide();
  column->addWidget(customBox_);

  // Holds one widget at most: whatever results() returns for the current state.
  resultSlot_ = new QVBoxLayout;
  resultSlot_->setContentsMargins(0, 0, 0, 0);
  resultSlot_->setSpacing(style::kColumnSpacing);
  column->addLayout(resultSlot_);

  connect(pinButton_, &QPushButton::clicked, this, &AdminGrowthDashboardPage::pin);
  connect(unpinButton_, &QPushButton::clicked, this, &AdminGrowthDashboardPage::unpin);
  // activated fires only for a choice made by the user. The setCurrentIndex in refresh() therefore
  // does not come back as a new choice and start another load.
  connect(presetSelect_, &QComboBox::activated, this, &AdminGrowthDashboardPage::choosePreset);
  // Custom days are read from the fields inside load(), so nothing is passed along here.
  connect(applyCustom_, &QPushButton::clicked, this, [this] { startLoad(std::nullopt); });
  refresh();
}

void AdminGrowthDashboardPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame shows the page only to admins: the first load waits for that.
  if (opened_) return;
  opened_ = true;
  // There may be no preferences store. The page then works without a remembered code, and pinning
  // lasts only as long as the page does.
  preferences_ = container_.read(feature_holders::workspacePreferencesProvider);
  pinned_ = preferences_ ? readGrowthPin(*preferences_) : std::nullopt;
  if (pinned_) invite_->setText(*pinned_);
  // No code needs to be given, because load() falls back to pinned_, which was set just above.
  startLoad(std::nullopt);
}

// An empty code means "use the pinned one", not "send none". To load without a code, pinned_ must
// be cleared first, as unpin() does.
void AdminGrowthDashboardPage::startLoad(std::optional<QString> code) {
  QPointer<AdminGrowthDashboardPage> self(this);
  shell::startGuarded(QStringLiteral("AdminGrowthDashboardPage.load"), this,
                      [self, code]() -> QCoro::Task<void> {
                        if (!self) co_return;
                        auto loading = self->load(code);
                        co_await std::move(loading);
                      });
}

// Runs one request from start to finish: checks the custom days, shows the spinner, waits for the
// answer, then stores it or the error. Each way out after loading_ is set and the page still
// exists must clear it and refresh, or the controls would stay disabled.
QCoro::Task<void> AdminGrowthDashboardPage::load(std::optional<QString> code) {
  // A call made while another is running is dropped, not queued.
  if (loading_) co_return;
  QPointer<AdminGrowthDashboardPage> self(this);
  loading_ = true;
  // Only the error is cleared here. The old answer stays in response_ during the wait, but
  // results() shows the spinner instead of it.
  error_.reset();
  std::optional<Timestamp> startDay;
  std::optional<Timestamp> endDay;
  if (preset_ == AdminGrowthTimeWindowPreset::custom) {
    startDay = parseCustomWindowDay(customStart_->text());
    endDay = parseCustomWindowDay(customEnd_->text());
    // Both days are required: one blank or unreadable field ends the load before a request is sent
    // and drops the previous figures. For the presets both days stay empty and only the preset is
    // sent.
    if (!startDay || !endDay) {
      error_ = st::kCustomMissing;
      response_.reset();
      loading_ = false;
      refresh();
      co_return;
    }
  }
  // Must come before the wait, so that the spinner appears and the controls are disabled while the
  // request runs.
  refresh();
  // With "A1" given, "A1" is sent; with nothing given and "B2" pinned, "B2" is sent; with neither,
  // the request carries no code.
  const std::optional<QString> sent = code ? code : pinned_;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminGrowthDashboardResponse answer =
        co_await client.endpoints().adminGrowthDashboard.getGrowthDashboardSummary(sent, preset_, startDay,
                                                                                   endDay);
    // The page can be destroyed during the wait, and the coroutine would then write to freed
    // members. The failure path needs the same check.
    if (!self) co_return;
    // The page's code follows what the answer says was applied, so the pinned line matches the
    // figures; the preferences keep what pin() wrote. It has to be read before the answer is moved
    // away on the next line.
    pinned_ = answer.appliedInviteCode;
    response_ = std::move(answer);
  } catch (...) {
    if (!self) co_return;
    // pinned_ is left alone on a failure, so the next load sends the same code again.
    error_ = errors::AppError::from(std::current_exception())->userMessage();
    response_.reset();
  }
  loading_ = false;
  refresh();
}

// A blank field counts as unpinning. Otherwise the code is stored and shown at once, before the
// answer confirms it, and the load receives it explicitly.
void AdminGrowthDashboardPage::pin() {
  const QString code = invite_->text().trimmed();
  if (code.isEmpty()) {
    unpin();
    return;
  }
  if (preferences_) writeGrowthPin(*preferences_, code);
  pinned_ = code;
  refresh();
  startLoad(code);
}

void AdminGrowthDashboardPage::unpin() {
  if (preferences_) writeGrowthPin(*preferences_, std::nullopt);
  // Clearing this before the load is what makes the request go out without a code; otherwise
  // load() would pick the old one up again.
  pinned_.reset();
  refresh();
  startLoad(std::nullopt);
}

// The two fixed windows load at once. Custom only reveals its day fields and waits for the apply
// button, while the previous results stay on show.
void AdminGrowthDashboardPage::choosePreset(int index) {
  if (loading_) return;
  preset_ = AdminGrowthTimeWindowPreset(presetSelect_->itemData(index).toInt());
  refresh();
  if (preset_ != AdminGrowthTimeWindowPreset::custom) startLoad(std::nullopt);
}

// Brings every control in line with the fields, so it can be called after any change and as often
// as needed. It starts no request itself.
void AdminGrowthDashboardPage::refresh() {
  for (QWidget* w : {static_cast<QWidget*>(invite_), static_cast<QWidget*>(pinButton_),
                     static_cast<QWidget*>(unpinButton_), static_cast<QWidget*>(presetSelect_),
                     static_cast<QWidget*>(customStart_), static_cast<QWidget*>(customEnd_),
                     static_cast<QWidget*>(applyCustom_)})
    w->setEnabled(!loading_);
  presetSelect_->setCurrentIndex(presetSelect_->findData(int(preset_)));
  static_cast<QLabel*>(pinnedLine_)->setText(st::kPinned + pinned_.value_or(QString()));
  pinnedLine_->setVisible(pinned_.has_value());
  customBox_->setVisible(preset_ == AdminGrowthTimeWindowPreset::custom);
  // The old result is cleared first, so repeated calls do not stack several of them in the slot.
  clearLayout(resultSlot_);
  if (QWidget* shown = results()) resultSlot_->addWidget(shown);
}

// Builds a new widget for the first state that applies: loading, then an error, then an answer. It
// returns null when there is none of them, as before the first load. The widget has no parent
// until refresh() puts it in the slot.
QWidget* AdminGrowthDashboardPage::results() {
  if (loading_) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("admin.growthDashboard.loading"));
    auto* row = new QHBoxLayout(box);
    row->addStretch();
    row->addWidget(new media::BusySpinner(style::kProgressSize));
    row->addStretch();
    return box;
  }
  if (error_) {
    auto* message = new ThemedLabel(*error_, TextRole::destructive, TextSize::body14);
    message->setObjectName(QStringLiteral("admin.growthDashboard.error"));
    message->setWordWrap(true);
    return message;
  }
  if (!response_) return nullptr;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("admin.growthDashboard.results"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kColumnSpacing);
  // The note needs both a code applied by the answer and no registered users. Without a code, a
  // zero total is shown simply as zero. The cards follow in either case.
  if (response_->appliedInviteCode && orEmpty(response_->registered).totalCount == 0) {
    auto* empty = mutedText(st::kNoMatch, TextSize::body14);
    empty->setObjectName(QStringLiteral("admin.growthDashboard.emptyState"));
    column->addWidget(empty);
  }
  column->addWidget(countsCard(QStringLiteral("growth-registered-card"), st::kRegistered, st::kRegisteredNote,
                               orEmpty(response_->registered)));
  // The subtitle states the period the answer reports, not the days typed on the page, so it
  // describes the figures beneath it.
  column->addWidget(countsCard(
      QStringLiteral("growth-growth-card"), st::kGrowth,
      formatGrowthWindow(response_->windowStartUtc, response_->windowEndUtcExclusive) + st::kGrowthNote,
      orEmpty(response_->growth)));
  Card* recharge = statCard(QStringLiteral("growth-recharge-card"), st::kRecharge, st::kRechargeNote);
  recharge->column()->addWidget(statRow(st::kAmount,
                                        media::formatHundredths(orEmpty(response_->recharge).totalAmount),
                                        false, QStringLiteral("amount")));
  recharge->column()->addWidget(statRow(st::kCount,
                                        QString::number(orEmpty(response_->recharge).transactionCount), false,
                                        QStringLiteral("count")));
  column->addWidget(recharge);
  column->addWidget(mutedText(st::kFootnote));
  return box;
}

}  // namespace vorlen::admin
