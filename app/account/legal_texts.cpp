#include "account/legal_texts.h"

#include <QFile>

namespace vorlen::account {

namespace {

const QString kChildrenHeading = QStringLiteral("十四之一、儿童个人信息保护专章（适用于不满 14 周岁的儿童）");
const QString kNextHeading = QStringLiteral("\n十五、");

QString configured(const std::optional<QString>& value, const QString& fallback) {
  return value && !value->trimmed().isEmpty() ? value->trimmed() : fallback;
}

QString agreementTemplate() {
  QFile file(QStringLiteral(":/assets/legal/agreement.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QString builtInAgreementText(const AppConfig& config) {
  static const QString kTemplate = agreementTemplate();
  QString text = kTemplate;
  // Without maker details the texts still name who to turn to.
  text.replace(QStringLiteral("{{makerLegalEntity}}"),
               configured(config.makerLegalEntity, QStringLiteral("Vorlen 开发团队")));
  text.replace(
      QStringLiteral("{{makerContactAddress}}"),
      configured(config.makerContactAddress, QStringLiteral("请通过客户端“我的”面板中的“反馈中心”联系我们")));
  return text;
}

QString builtInChildrenPrivacyText(const AppConfig& config) {
  const QString agreement = builtInAgreementText(config);
  const qsizetype start = agreement.indexOf(kChildrenHeading);
  if (start < 0) return kChildrenHeading;
  const qsizetype end = agreement.indexOf(kNextHeading, start);
  return agreement.mid(start, end < 0 ? -1 : end - start).trimmed() + u'\n';
}

}  // namespace vorlen::account
