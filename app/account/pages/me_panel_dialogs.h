#pragma once
// The dialogs the me panel opens itself: about, the special statement and, until the workspace brings
// its own, the tutorial text. Each is a scoped dialog that closes with "关闭".
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

#include "frame/config/app_config.h"

namespace vorlen::account {

// The maker's details shown in the special statement.
struct MakerStatement {
  QString entity = QStringLiteral("Vorlen 开发团队");
  QString creditCode = QStringLiteral("（以主管部门登记为准）");
  QString filingNumber = QStringLiteral("（以工信部备案为准）");
  QString filingLookupSite = QStringLiteral("https://beian.miit.gov.cn/");
  QString creditLookupSite = QStringLiteral("https://www.gsxt.gov.cn/");
};

// The statement with the maker's details the configuration names (the defaults where it names none).
MakerStatement makerStatementOf(const AppConfig& config);

// "关于我们" with the product introduction (scrollable; at most 720 wide on screens wider than 600, else
// 600, and 70 % of the screen height).
QCoro::Task<void> showAboutDialog(QWidget* context, std::function<QWidget*()> introduction);
QCoro::Task<void> showSpecialStatementDialog(QWidget* context, MakerStatement statement);
QCoro::Task<void> showPlainTutorialDialog(QWidget* context, QString title, QString body,
                                          QString helpTopicKey);

// The application icon in a 56 × 56 rounded box beside "Vorlen" with a raised "®".
QWidget* createBrandHeader();

}  // namespace vorlen::account
