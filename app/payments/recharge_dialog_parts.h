#pragma once
// The pieces of the recharge dialog: the balance warning, the preset amounts with their sliding marker,
// the payment method tile and the contract box that counts as read once scrolled to its end.
#include <QAbstractButton>
#include <QTextEdit>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <vector>

namespace vorlen::payments {

struct RechargeRequest {
  // What the operation needs and the balance that was found, in hundredths.
  std::optional<qint64> requiredAmount;
  std::optional<qint64> currentBalance;
  // Only purchased credits (额度) can pay for it, not promotional points.
  bool commercialOnly = false;
  std::optional<QString> reason;
};

inline const QString kCreditsNote =
    QStringLiteral("额度为购买获得，可用于全部消费；积分为活动赠送，不可用于教师专业版、学习能量扩充。");

// Only when an amount was given: "余额不足", the reason and both amounts ("-" for one not given).
QWidget* balanceWarningBox(const RechargeRequest& request);

// "1 额度 = ¥0.1" without a valid amount, else "可获得 <yuan × 1000 as hundredths> 额度".
QString rechargeConversionText(const QString& amountText);

inline const std::vector<qint64> kRechargePresets{10, 30, 50, 100, 200};

// One equal segment per preset ("10 元"); the selected one is marked by a sliding marker.
class RechargeAmountOptions : public QWidget {
  Q_OBJECT
 public:
  explicit RechargeAmountOptions(QWidget* parent = nullptr);
  // The marker goes to that preset (none, or a value that is no preset: no marker).
  void setSelected(std::optional<qint64> yuan);
  std::optional<qint64> markedPreset() const { return selected_; }
  QAbstractButton* segment(qint64 yuan) const;

 signals:
  void picked(qint64 yuan);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF segmentRect(int index) const;
  int indexOf(std::optional<qint64> yuan) const;
  std::vector<QAbstractButton*> segments_;
  std::optional<qint64> selected_;
  QVariantAnimation marker_;
  QRectF markerRect_;
  bool markerShown_ = false;
};

// The payment method tile: the payment app's mark and "支付宝", a check and an accent border when selected.
class PaymentMethodOption : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PaymentMethodOption(QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
  QVariantAnimation change_;
  double emphasis_ = 0;
};

// The scrollable contract: 12-pixel text with a line height of 1.4, at most 260 high. It reports once when
// scrolled to within 4 pixels of its end; new text starts at the top again.
class ContractBox : public QTextEdit {
  Q_OBJECT
 public:
  explicit ContractBox(QWidget* parent = nullptr);
  // Shows the text when it differs: from the top, or, with `keepPlace` (a reader who has read it, whose
  // order adds its number and time), where the reader is.
  void showContract(const QString& text, bool keepPlace = false);
  QSize sizeHint() const override;

 signals:
  void readToEnd();

 private:
  void checkRead();
};

}  // namespace vorlen::payments
