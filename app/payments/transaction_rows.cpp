/*
 * Turns balance transactions into list rows, and supplies the loading placeholder and fee texts
 * that go with them. spectrumNamesOf() gathers a name table from the products already loaded;
 * transactionSubtitle() looks ids up in it while a TransactionRow is being built. The row copies
 * everything it shows into labels at that moment, so a later change to the names or the
 * transaction needs a new row. The fee texts stand apart from this: feeRulesText() puts the
 * account's quota usage before fixed rules, and FeeExplanationSection holds fixed text only.
 */
#include "payments/transaction_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/views/icon_view.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "media/format_hundredths.h"
#include "media/media_fees.h"
#include "payments/payment_widgets.h"
#include "payments/payments_style.h"
#include "spectrum/document/product_holders.h"

namespace vorlen::payments {

namespace st = style;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

// A missing value and one without products both give an empty table, so callers need no separate
// loading case; their subtitles then fall back to ids.
SpectrumNames spectrumNamesOf(state::StateContainer& container) {
  SpectrumNames names;
  const auto* value = container.peek(spectrum::productionSpectrumsProvider);
  const auto* products = value ? value->valueOrNull() : nullptr;
  if (!products) return names;
  for (const SpectrumProduct& product : products->products) {
    // A product without a spectrum or without a spectrum id has nothing a transaction could refer
    // to.
    if (!product.spectrum || !product.spectrum->id) continue;
    const QString name = product.spectrum->spectrumName;
    // An unnamed spectrum still gets an entry, so its subtitle shows this placeholder and not the
    // bare id. If two products share an id, the later one replaces the earlier.
    names.insert(*product.spectrum->id, name.isEmpty() ? QStringLiteral("未命名题谱") : name);
  }
  return names;
}

// Position 0 gives -1 and position 4 gives -5. The added 1 keeps the first row off key 0, and the
// minus sign keeps these keys apart from non-negative ids. Such a key belongs to the position, so
// it passes to another transaction when the list shifts.
qint64 transactionKey(const BalanceTransaction& transaction, int position) {
  return transaction.id ? *transaction.id : -(qint64(position) + 1);
}

QString signedAmountText(qint64 hundredths) {
  return (hundredths >= 0 ? QStringLiteral("+") : QString()) + media::formatHundredths(hundredths);
}

// The time line is always there, the others only when they have content: a transaction with known
// spectrum 7 and an empty note gives two lines, the name and the time.
QString transactionSubtitle(const BalanceTransaction& t, const SpectrumNames& names) {
  QStringList lines;
  if (t.relatedSpectrumId) {
    if (names.contains(*t.relatedSpectrumId)) {
      lines << QStringLiteral("题谱：") + names.value(*t.relatedSpectrumId);
    } else {
      lines << QStringLiteral("题谱ID：") + QString::number(*t.relatedSpectrumId);
    }
  }
  lines << QStringLiteral("时间：") + formatTransactionTime(t.timestamp);
  if (t.note && !t.note->isEmpty()) lines << *t.note;
  return lines.join(u'\n');
}

TransactionRow::TransactionRow(const BalanceTransaction& transaction, const SpectrumNames& names,
                               bool selectionMode, bool selected, QWidget* parent)
    : QAbstractButton(parent) {
  setObjectName(QStringLiteral("balance-tx-row"));
  // A button's children would draw in its button text colour; the labels keep their own.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  // Must come before setChecked(), which a button that is not checkable ignores. Outside selection
  // mode `selected` therefore has no effect.
  setCheckable(selectionMode);
  setChecked(selected);
  // The button's own text is never painted, as paintEvent() draws only the border; the title label
  // below reads it back through text().
  setText(balanceTransactionTypeLabel(transaction.transactionType));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(st::kRowPaddingX, st::kRowPaddingY, st::kRowPaddingX, st::kRowPaddingY);
  row->setSpacing(st::kSectionGap);
  if (selectionMode) {
    auto* check = new RowCheckBox;
    check->setObjectName(QStringLiteral("balance-tx-check"));
    check->setChecked(selected);
    // The row toggles; the box only shows.
    connect(check, &QCheckBox::clicked, this, [this, check] {
      // By the time clicked arrives, the box has already flipped itself, so this flips it back
      // before click() toggles the row and emits the row's clicked. setChecked() does not emit
      // clicked, so the handler does not call itself.
      check->setChecked(!check->isChecked());
      click();
    });
    row->addWidget(check, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ThemedLabel(text(), TextRole::foreground, TextSize::body14);
  title->setObjectName(QStringLiteral("balance-tx-title"));
  title->setWeight(QFont::Medium);
  texts->addWidget(title);
  auto* subtitle =
      new ThemedLabel(transactionSubtitle(transaction, names), TextRole::mutedForeground, TextSize::small12);
  subtitle->setObjectName(QStringLiteral("balance-tx-subtitle"));
  subtitle->setWordWrap(true);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  // The colour splits at the same point as the sign in signedAmountText(): zero takes the plus and
  // the primary colour.
  auto* amount =
      new ThemedLabel(signedAmountText(transaction.amount),
                      transaction.amount >= 0 ? TextRole::primary : TextRole::destructive, TextSize::body14);
  amount->setObjectName(QStringLiteral("balance-tx-amount"));
  amount->setWeight(QFont::DemiBold);
  row->addWidget(amount, 0, Qt::AlignTop);
  // Presses on the texts then land on the row itself. This has to follow the layout calls above,
  // because the labels become children of the row only once their layout is part of it. The check
  // box is no QLabel and keeps its own mouse events.
  for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (selectionMode) setCursor(Qt::PointingHandCursor);
}

// QAbstractButton leaves all painting to its subclass. The child widgets draw the content, so only
// the separator along the bottom edge is left to do here.
void TransactionRow::paintEvent(QPaintEvent*) {
  const auto& c = st::colorsOf(this);
  QPainter p(this);
  p.setPen(c.border);
  p.drawLine(rect().bottomLeft(), rect().bottomRight());
}

// Uses the same margins as TransactionRow, so the bars sit where the texts will appear. The tile
// has no parent; the caller has to put it into a layout or give it one.
QWidget* transactionSkeletonTile(const QString& key) {
  auto* tile = new QWidget;
  tile->setObjectName(key);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(st::kRowPaddingX, st::kRowPaddingY, st::kRowPaddingX, st::kRowPaddingY);
  auto* bars = new QVBoxLayout;
  bars->setSpacing(st::kSkeletonGap);
  bars->addWidget(new views::SkeletonBox(st::kSkeletonTitle[0], st::kSkeletonTitle[1]));
  bars->addWidget(new views::SkeletonBox(st::kSkeletonLineA[0], st::kSkeletonLineA[1]));
  bars->addWidget(new views::SkeletonBox(st::kSkeletonLineB[0], st::kSkeletonLineB[1]));
  row->addLayout(bars);
  row->addStretch();
  row->addWidget(new views::SkeletonBox(st::kSkeletonAmount[0], st::kSkeletonAmount[1]), 0, Qt::AlignTop);
  return tile;
}

// The amounts in the rules are literal text, not taken from `overview`. The monthly quota
// sentences appear again in FeeExplanationSection, so a change of price or quota has to be made in
// both.
QString feeRulesText(const std::optional<ConsumptionOverview>& overview) {
  const QString rules = QStringLiteral(
      "制作费按最终定价收取：节点 0.20 额度或积分/个、题目 0.10 "
      "额度或积分/个（按本次新增总量向上取整）。每月制作额度 "
      "100.00，只用于制作与上传；AI 建谱费不占用该额度。体验额度与每月 Agent "
      "额度不能买订阅或名额。超出部分按定价从余额扣除。");
  const QString credits =
      QStringLiteral("额度为购买获得，可用于全部消费；积分为活动赠送，不可用于教师专业版、学习能量扩充。");
  const QString usage =
      overview ? media::monthlyQuotaUsageText(overview->monthlyFreePoolLimit, overview->monthlyFreePoolUsed)
               : QString();
  return usage + rules + u'\n' + credits;
}

FeeExplanationSection::FeeExplanationSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fee-explanation-section"));
  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->addWidget(new views::IconView(views::AppIcon::info, 16, views::IconRole::mutedForeground));
  headerRow->addWidget(boldText(QStringLiteral("费用与积分说明")), 1);
  const QStringList lines{
      QStringLiteral("• 开放学生查看：免费 2 人、小班 20 人、专业 120 人。体验券不加人数。学生 0 元。"),
      QStringLiteral(
          "• 购买教师专业版与补充学习能量仅从额度扣除；积分可用于制作、媒体、AI 等；额度不足时请充值。"),
      QStringLiteral(
          "• 发布操作本身不收费。制作费在同步时收取，编辑阶段显示的是估算值；同步后以系统精算值为准。"),
      QStringLiteral("每月制作额度 100.00，只用于制作与上传；AI 建谱费不占用该额度。体验额度与每月 Agent "
                     "额度不能买订阅或名额。超出部分按定价从余额扣除。")};
  auto* body = new ThemedLabel(QString(), TextRole::foreground, TextSize::body14);
  body->setObjectName(QStringLiteral("fee-explanation-body"));
  body->setPixelSize(st::kFeeBodyFontPx);
  body->setWordWrap(true);
  body->setTextFormat(Qt::RichText);
  QStringList html;
  // The label renders rich text, so each line is escaped first; the <br> joins are added
  // afterwards and stay markup.
  for (const QString& line : lines) html << line.toHtmlEscaped();
  // The factor becomes a whole percentage, for example 1.5 gives 150%. The joined lines go in with
  // the last arg(), so nothing in them is taken for a place marker.
  body->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                    .arg(int(st::kFeeBodyLineHeight * 100))
                    .arg(html.join(QStringLiteral("<br>"))));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new CollapsibleSection(header, body));
}

}  // namespace vorlen::payments
