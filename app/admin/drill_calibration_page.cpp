/*
 * Builds the calibration form once and then drives it from a few members: the loaded
 * configuration, the draft, the chosen mode, the busy flag and the two error texts. The first show
 * starts load, which stores the server's answer and passes it to fill; edits go through recompute,
 * which derives the draft anew from the fields. save sends the draft and fills the form from the
 * reply. After a change of state, refresh brings the widgets in line, while the mode options need
 * rebuildModes as well. Both coroutines recheck that the page still exists after each request.
 */
#include "admin/drill_calibration_page.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/drill_calibration_form.h"
#include "admin/drill_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "media/views/busy_spinner.h"

namespace vorlen::admin {

namespace st = drill_style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// One mode of the selection group: a radio mark (a dot in the ring once chosen), the mode and its
// explanation.
class ModeOption : public QAbstractButton {
 public:
  // The texts and the mark are child widgets laid over the button. They let mouse events through,
  // so a press anywhere on the row reaches the button itself.
  ModeOption(const QString& mode, const QString& explanation, bool selected) {
    setObjectName(QStringLiteral("drill-cal-option-") + mode);
    setText(mode);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    mark_ = new views::IconView(views::AppIcon::circle, st::kModeMarkSize,
                                selected ? views::IconRole::primary : views::IconRole::mutedForeground);
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ThemedLabel(mode, TextRole::foreground, TextSize::body14);
    title->setWeight(QFont::Medium);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    auto* note = mutedText(explanation);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(note);
    row->addLayout(texts, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isChecked() ? c.primary : c.border, 1));
    // The hover fill is left out while the option is disabled, so a locked option does not look
    // clickable.
    p.setBrush(underMouse() && isEnabled() ? c.muted : Qt::transparent);
    // Moving the outline in by half a pixel centres the 1 px pen on the pixel row and keeps the
    // border inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius,
                      style::kFieldRadius);
    if (isChecked()) {
      // The dot inside the ring drawn over it.
      p.setPen(Qt::NoPen);
      // A parent paints before its children, so the icon's ring lands on top of the dot. The
      // geometry of mark_ is already in this widget's coordinates; a radius of 3.5 gives a dot 7
      // wide in the 16 px mark.
      p.setBrush(c.primary);
      p.drawEllipse(QRectF(mark_->geometry()).center(), st::kModeDotRadius, st::kModeDotRadius);
    }
  }

 private:
  views::IconView* mark_;
};

// One caption with its value below. With three figures to a row, the minimum widths and the 12 px
// gaps need 3 * 92 + 2 * 12 = 300 px, which fits the 520 px column.
QWidget* figure(const QString& label, const QString& value) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("drill-figure"));
  box->setMinimumWidth(st::kFigureWidth);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 8, 0);
  column->setSpacing(2);
  column->addWidget(mutedText(label));
  auto* number = new ThemedLabel(value, TextRole::foreground, TextSize::large16);
  number->setObjectName(QStringLiteral("drill-figure-value"));
  number->setWeight(QFont::DemiBold);
  column->addWidget(number);
  return box;
}

}  // namespace

// The fraction is kept as given; paintEvent limits what is drawn to the widget's width.
DistributionBar::DistributionBar(double fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
  setObjectName(QStringLiteral("drill-histogram-bar"));
  setFixedHeight(st::kBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The width of 200 is only a preference: the Expanding policy lets the layout stretch the bar,
// while the height stays fixed.
QSize DistributionBar::sizeHint() const {
  return {200, st::kBarHeight};
}

void DistributionBar::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c.muted);
  // Half the height, 3 px for a bar of 6, rounds the ends into half circles.
  const double radius = height() / 2.0;
  p.drawRoundedRect(QRectF(rect()), radius, radius);
  // An empty bucket shows the bare track.
  if (fraction_ <= 0) return;
  p.setBrush(c.primary);
  // At a width of 200 a fraction of 0.25 fills 50 px; a fraction above 1 stops at the full width.
  p.drawRoundedRect(QRectF(0, 0, width() * std::min(1.0, fraction_), height()), radius, radius);
}

// Builds a new card without a parent on each call, so the caller has to place it in a layout. An
// absent distribution and one with no samples give the same short note, and in the second case the
// remaining counts are not shown.
QWidget* drillDistributionCard(const std::optional<AdminDrillCalibrationDistribution>& distribution) {
  auto* card = new Card;
  card->setObjectName(QStringLiteral("admin.drillCalibration.distribution"));
  if (!distribution || distribution->sampleCount == 0) {
    auto* empty = mutedText(st::kNoSamples, TextSize::body14);
    empty->setObjectName(QStringLiteral("admin.drillCalibration.emptySamples"));
    card->column()->addWidget(empty);
    return card;
  }
  const AdminDrillCalibrationDistribution& d = *distribution;
  card->column()->addWidget(sectionTitle(st::kDistribution));
  // Nine figures, three to a row: the column is at most 520 wide.
  const std::vector<std::pair<QString, QString>> figures{
      {QStringLiteral("n_eff p50"), twoDecimals(d.nEffP50)},
      {QStringLiteral("p p50"), twoDecimals(d.p50)},
      {QStringLiteral("p p90"), twoDecimals(d.p90)},
      {QStringLiteral("失败锁→轨2"), QString::number(d.keyFailedWouldTrack2Count)},
      {QStringLiteral("未决积压"), QString::number(d.pendingBacklog)},
      {QStringLiteral("绿灯饿死"), QString::number(d.greenStarvationCount)},
      {QStringLiteral("未发言"), QString::number(d.silentCount)},
      {QStringLiteral("已通过"), QString::number(d.passedCount)},
      {QStringLiteral("已失败"), QString::number(d.failedCount)}};
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  // The index runs along the rows: figure 4 lands in row 1, column 1, counted from 0.
  for (size_t i = 0; i < figures.size(); ++i)
    grid->addWidget(figure(figures[i].first, figures[i].second), int(i / st::kFiguresPerRow),
                    int(i % st::kFiguresPerRow));
  card->column()->addLayout(grid);
  // Bars are scaled to the fullest bucket, not to the total: counts 4, 10 and 5 give fractions
  // 0.4, 1.0 and 0.5. When all buckets are empty, largest stays 0 and the check below avoids
  // dividing by it.
  qint64 largest = 0;
  for (const AdminDrillCalibrationHistogramBucket& bucket : d.histogram)
    largest = std::max(largest, bucket.count);
  for (const AdminDrillCalibrationHistogramBucket& bucket : d.histogram) {
    auto* row = new QHBoxLayout;
    row->addWidget(new ThemedLabel(bucket.label, TextRole::foreground, TextSize::small12));
    row->addStretch();
    row->addWidget(new ThemedLabel(QString::number(bucket.count), TextRole::foreground, TextSize::small12));
    card->column()->addLayout(row);
    card->column()->addWidget(
        new DistributionBar(largest > 0 ? double(bucket.count) / double(largest) : 0.0));
  }
  return card;
}

// Creates the fixed widgets and the empty slots that refresh and rebuildModes fill later. Nothing
// is requested here; that waits for the first show.
AdminDrillCalibrationPage::AdminDrillCalibrationPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminDrillCalibrationPage"));
  QVBoxLayout* column = pageColumn(this, st::kMaxWidth)->column();

  // The spinner, the load error box and the form share the column, and refresh decides which of
  // them is visible.
  progress_ = new QWidget;
  progress_->setObjectName(QStringLiteral("admin.drillCalibration.progress"));
  auto* progressRow = new QHBoxLayout(progress_);
  progressRow->addStretch();
  progressRow->addWidget(new media::BusySpinner(style::kProgressSize));
  progressRow->addStretch();
  column->addWidget(progress_);

  loadErrorBox_ = new QWidget;
  loadErrorSlot_ = new QVBoxLayout(loadErrorBox_);
  loadErrorSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(loadErrorBox_);

  form_ = new QWidget;
  auto* form = new QVBoxLayout(form_);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(style::kColumnSpacing);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto* title = new ThemedLabel(st::kTitle, TextRole::foreground, TextSize::title18);
  title->setWeight(QFont::DemiBold);
  titleRow->addWidget(title);
  unsaved_ = new Badge(st::kUnsaved);
  unsaved_->setObjectName(QStringLiteral("admin.drillCalibration.unsavedBadge"));
  titleRow->addWidget(unsaved_);
  titleRow->addStretch();
  form->addLayout(titleRow);
  form->addWidget(mutedText(st::kIntro, TextSize::body14));
  unseeded_ = new Alert(st::kUnseeded, nullptr, false);
  unseeded_->setObjectName(QStringLiteral("admin.drillCalibration.unseeded"));
  form->addWidget(unseeded_);
  // A layout kept in the form as a placeholder: refresh empties it and adds an alert only while
  // there is a save error.
  saveErrorSlot_ = new QVBoxLayout;
  saveErrorSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(saveErrorSlot_);
  auto* modeLabel = new ThemedLabel(st::kModeLabel, TextRole::foreground, TextSize::body14);
  modeLabel->setWeight(QFont::Medium);
  form->addWidget(modeLabel);
  modeSlot_ = new QVBoxLayout;
  modeSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(modeSlot_);
  // The order of st::kParameters becomes the order of fields_, and fill and recompute address the
  // fields by that position. Reordering or adding a parameter means changing both of them too.
  for (const st::ParameterText& parameter : st::kParameters) {
    auto* field = new LineField;
    field->setObjectName(QStringLiteral("drill-cal-") + QString::fromLatin1(parameter.key));
    // This only hints at a suitable on-screen keyboard; other text can still be typed or pasted,
    // hence the error label.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* error = new ThemedLabel(parameter.whole ? st::kNotAWholeNumber : st::kNotADecimal,
                                  TextRole::destructive, TextSize::small12);
    error->setObjectName(field->objectName() + QStringLiteral("-error"));
    // Its line is kept while hidden: a wrong entry shows it without moving the form below.
    QSizePolicy keepsRoom = error->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    error->setSizePolicy(keepsRoom);
    error->hide();
    const bool whole = parameter.whole;
    // textChanged also fires for setText, so discarding an entry that does not read hides its
    // error again once fill restores the stored text.
    connect(field, &QLineEdit::textChanged, error, [error, whole](const QString& text) {
      error->setVisible(whole ? !readWhole(text) : !readDecimal(text));
    });
    // textEdited fires for the user's edits only. When fill sets the fields one after another, no
    // draft is computed from a mix of old and new texts.
    connect(field, &QLineEdit::textEdited, this, [this] {
      recompute();
      refresh();
    });
    fields_.push_back(field);
    // The cast below is unchecked: it relies on labeledField giving its box a QVBoxLayout, with
    // the field directly before index 2.
    QWidget* box =
        labeledField(QString::fromUtf8(parameter.label), field, QString::fromUtf8(parameter.explanation));
    // Right under the field, above its explanation.
    static_cast<QVBoxLayout*>(box->layout())->insertWidget(2, error);
    form->addWidget(box);
  }
  auto* saveRow = new QHBoxLayout;
  saveRow->setSpacing(8);
  saveButton_ = new KitButton(st::kSave, ButtonVariant::primary);
  saveButton_->setObjectName(QStringLiteral("admin.drillCalibration.saveButton"));
  saveSpinner_ = new media::BusySpinner(style::kSpinnerSize);
  saveSpinner_->hide();
  discard_ = new KitButton(st::kDiscard, ButtonVariant::outline);
  discard_->setObjectName(QStringLiteral("admin.drillCalibration.discardButton"));
  saveRow->addWidget(saveSpinner_);
  saveRow->addWidget(saveButton_);
  saveRow->addWidget(discard_);
  saveRow->addStretch();
  form->addLayout(saveRow);
  distributionSlot_ = new QVBoxLayout;
  distributionSlot_->setContentsMargins(0, 0, 0, 0);
  form->addLayout(distributionSlot_);
  column->addWidget(form_);

  // The button is enabled only when there is something to save, but save checks again for itself.
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminDrillCalibrationPage.save"), &AdminDrillCalibrationPage::save);
  });
  connect(discard_, &QPushButton::clicked, this, [this] {
    // Refilling from the loaded configuration resets the texts, the mode and the draft together,
    // so the page is no longer dirty.
    if (loaded_) fill(*loaded_);
    refresh();
  });
  // Nothing is loaded yet, so this shows the spinner and hides the form.
  refresh();
}

// Loads on the first show only. Showing the page again keeps the draft being edited instead of
// overwriting it with stored values.
void AdminDrillCalibrationPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  start(QStringLiteral("AdminDrillCalibrationPage.load"), &AdminDrillCalibrationPage::load);
}

// Runs load or save as a guarded action under the given label. The member pointer lets both share
// the one check that the page still exists before it is called.
void AdminDrillCalibrationPage::start(const QString& label,
                                      QCoro::Task<void> (AdminDrillCalibrationPage::*action)()) {
  QPointer<AdminDrillCalibrationPage> self(this);
  shell::startGuarded(label, this, [self, action]() -> QCoro::Task<void> {
    if (!self) co_return;
    auto running = (self.data()->*action)();
    co_await std::move(running);
  });
}

// False until a configuration has loaded and again after a failed load, when both optionals are
// empty.
bool AdminDrillCalibrationPage::dirty() const {
  return loaded_ && draft_ && isDirty(*loaded_, *draft_);
}

// Puts a configuration into the form and makes it the draft. Callers set loaded_ first, because
// rebuildModes reads it to decide whether the options can be edited.
void AdminDrillCalibrationPage::fill(const AdminDrillCalibrationConfigView& config) {
  const DrillCalibrationFields texts = fieldsOf(config);
  // Must list the values in the order of st::kParameters, since fields_ is indexed alongside it.
  const QString values[] = {texts.leakThreshold, texts.recoverThreshold, texts.minVerifiedSamples,
                            texts.halfLifeDays, texts.verifyWindowDays};
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->setText(values[i]);
  mode_ = texts.mode;
  // The draft is taken from the configuration itself rather than read back from the texts, so it
  // equals the loaded one right after a fill.
  draft_ = config;
  rebuildModes();
}

void AdminDrillCalibrationPage::recompute() {
  if (!loaded_) return;
  draft_ = draftOf(DrillCalibrationFields{.mode = mode_,
                                          .leakThreshold = fields_[0]->text(),
                                          .recoverThreshold = fields_[1]->text(),
                                          .minVerifiedSamples = fields_[2]->text(),
                                          .halfLifeDays = fields_[3]->text(),
                                          .verifyWindowDays = fields_[4]->text()},
                   *loaded_);
}

// mode_ has to be set before recompute, which copies it into the draft, and before rebuildModes,
// which marks the matching option.
void AdminDrillCalibrationPage::setMode(const QString& mode) {
  if (mode.isEmpty()) return;
  mode_ = mode;
  recompute();
  rebuildModes();
  refresh();
}

// Replaces all the options with new ones. Clicking the chosen option would uncheck it, being
// checkable on its own; the rebuild marks it again from mode_.
void AdminDrillCalibrationPage::rebuildModes() {
  clearLayout(modeSlot_);
  auto* group = new QWidget;
  group->setObjectName(QStringLiteral("drill-cal-mode-") + mode_);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // Evaluated only here, and refresh does not touch the options. A change to loaded_ or busy_
  // therefore shows in them only after another rebuild.
  const bool editable = loaded_ && loaded_->seeded && !busy_;
  for (const st::ModeText& text : st::kModes) {
    const QString mode = QString::fromLatin1(text.mode);
    auto* option = new ModeOption(mode, QString::fromUtf8(text.explanation), mode == mode_);
    option->setEnabled(editable);
    connect(option, &QAbstractButton::clicked, this, [this, mode] { setMode(mode); });
    column->addWidget(option);
  }
  modeSlot_->addWidget(group);
}

// Fetches the configuration, then the distribution, and takes both over only when both have
// arrived. If either request fails, the page shows the load error instead of a half-filled form.
QCoro::Task<void> AdminDrillCalibrationPage::load() {
  if (busy_) co_return;
  QPointer<AdminDrillCalibrationPage> self(this);
  busy_ = true;
  // Clearing the error before the refresh brings the spinner back in place of the alert when the
  // user retries.
  loadError_.reset();
  saveError_.reset();
  refresh();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminDrillCalibrationConfigView config =
        co_await client.endpoints().adminDrillCalibration.getDrillCalibrationConfig();
    // The page may be destroyed while the request is pending, so no member may be touched before
    // this check. The same holds after each later await and in the catch block.
    if (!self) co_return;
    AdminDrillCalibrationDistribution distribution =
        co_await client.endpoints().adminDrillCalibration.getDrillCalibrationDistribution();
    if (!self) co_return;
    loaded_ = config;
    fill(config);
    distribution_ = std::move(distribution);
  } catch (...) {
    if (!self) co_return;
    loadError_ = errors::AppError::from(std::current_exception())->userMessage();
    // With loaded_ empty, dirty is false and recompute does nothing, so no draft outlives the
    // failed load.
    loaded_.reset();
    draft_.reset();
    distribution_.reset();
  }
  busy_ = false;
  // fill already built the options, but while busy_ was still true and so disabled; this second
  // build enables them.
  rebuildModes();
  refresh();
}

// Sends the draft whole, then fetches the distribution again. A field that does not read is saved
// with its stored value, and the refill afterwards replaces its text with that value.
QCoro::Task<void> AdminDrillCalibrationPage::save() {
  recompute();
  // A configuration that is not seeded cannot be saved, and a save does not start while another
  // request runs.
  if (!draft_ || !draft_->seeded || busy_) co_return;
  QPointer<AdminDrillCalibrationPage> self(this);
  busy_ = true;
  saveError_.reset();
  // Locks the mode options while the request runs; refresh does the same for the fields and
  // buttons.
  rebuildModes();
  refresh();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  // A copy in the coroutine's own frame, so it stays valid while the request is suspended,
  // whatever happens to draft_ or the page.
  const AdminDrillCalibrationConfigView draft = *draft_;
  try {
    AdminDrillCalibrationConfigView saved =
        co_await client.endpoints().adminDrillCalibration.saveDrillCalibrationConfig(draft);
    if (!self) co_return;
    AdminDrillCalibrationDistribution distribution =
        co_await client.endpoints().adminDrillCalibration.getDrillCalibrationDistribution();
    if (!self) co_return;
    loaded_ = saved;
    // The form is filled from the server's reply and not from the draft sent, so any value the
    // server adjusted shows as stored and the page is no longer dirty.
    fill(saved);
    distribution_ = std::move(distribution);
    // A save that ends after the user has left the page finishes without a toast.
    if (isVisible()) errors::showToastWhileShown(this, st::kSaved);
  } catch (...) {
    if (!self) co_return;
    // The fields and the draft are left as they were, so the user can correct them or save again.
    saveError_ = errors::AppError::from(std::current_exception())->userMessage();
  }
  busy_ = false;
  rebuildModes();
  refresh();
}

// Derives the visible state from the members and can be called at any time, also before loading.
// It does not change the draft or the field texts.
void AdminDrillCalibrationPage::refresh() {
  // Neither a configuration nor an error means the first answer is still awaited.
  progress_->setVisible(!loaded_ && !loadError_);
  clearLayout(loadErrorSlot_);
  loadErrorBox_->setVisible(loadError_.has_value());
  if (loadError_) {
    auto* retry = new KitButton(style::kRetry, ButtonVariant::outline);
    retry->setObjectName(QStringLiteral("admin.drillCalibration.retry"));
    retry->setEnabled(!busy_);
    connect(retry, &QPushButton::clicked, this, [this] {
      start(QStringLiteral("AdminDrillCalibrationPage.load"), &AdminDrillCalibrationPage::load);
    });
    auto* alert = new Alert(st::kLoadFailed + *loadError_, retry);
    alert->setObjectName(QStringLiteral("admin.drillCalibration.loadError"));
    loadErrorSlot_->addWidget(alert);
  }
  form_->setVisible(loaded_.has_value() && !loadError_);
  // Everything below reads loaded_. The form is hidden in this case, so its widgets can keep their
  // old state.
  if (!loaded_) return;
  const bool seeded = loaded_->seeded;
  const bool isDirtyNow = dirty();
  unsaved_->setVisible(isDirtyNow);
  unseeded_->setVisible(!seeded);
  clearLayout(saveErrorSlot_);
  if (saveError_) {
    auto* alert = new Alert(st::kSaveFailed + *saveError_);
    alert->setObjectName(QStringLiteral("admin.drillCalibration.saveError"));
    saveErrorSlot_->addWidget(alert);
  }
  // A configuration that is not seeded is shown but locked; the notice above the fields is visible
  // in that case.
  for (LineField* field : fields_) field->setEnabled(seeded && !busy_);
  // Here busy_ means a save: load starts only at the first show or from the retry button, and in
  // both cases loaded_ is empty.
  saveButton_->setText(busy_ ? st::kSaving : st::kSave);
  saveSpinner_->setVisible(busy_);
  saveButton_->setEnabled(seeded && isDirtyNow && !busy_);
  // Hidden rather than disabled when there is nothing to discard; during a save it stays visible
  // but disabled.
  discard_->setVisible(isDirtyNow && seeded);
  discard_->setEnabled(!busy_);
  // The card is built anew on each refresh, and so on each keystroke in a field. It should stay
  // cheap to build and hold no state of its own.
  clearLayout(distributionSlot_);
  distributionSlot_->addWidget(drillDistributionCard(distribution_));
}

}  // namespace vorlen::admin
