#pragma once
// The settings of one run, read from assets/config.json (optionally overlaid by the server's copy).
#include <QString>
#include <optional>

#include "frame/config/version_policy.h"
#include "runtime/json.h"

namespace vorlen {

struct AppConfig {
  // Agreement version assumed when the file names none.
  static inline const QString kDefaultAgreementVersion = QStringLiteral("2026-09-04");

  std::optional<QString> apiUrl;
  std::optional<QString> supportUrl;
  std::optional<QString> alipayUniversalLink;
  std::optional<QString> wechatAppId;
  std::optional<QString> wechatUniversalLink;
  std::optional<QString> agreementVersion;
  std::optional<QString> agreementText;
  std::optional<QString> childrenPrivacySectionText;
  std::optional<QString> privacyPolicyUrl;
  std::optional<VersionPolicy> versionPolicy;
  // Who makes and answers for the application, named in its legal texts and special statement.
  std::optional<QString> makerLegalEntity;
  std::optional<QString> makerContactAddress;
  std::optional<QString> makerCreditCode;
  std::optional<QString> makerFilingNumber;
  // The operator's web site (the payment app returns there when no universal link is set) and the body
  // of the recharge contract (none: the built-in one).
  std::optional<QString> operatorSiteUrl;
  std::optional<QString> rechargeContractBody;
  // Where users send reports of content; the report center shows and copies it as it is.
  std::optional<QString> reportEmail;
  // Host suffix of the object store that signs the app's media addresses (trimmed; empty is absent).
  // Read from the local file only: a server's copy cannot switch off the hiding of signed addresses.
  std::optional<QString> objectStorageHostSuffix;

  // Throws TypeError when a text-or-null key holds another JSON type, or the value is not an object.
  static AppConfig fromJson(const Json& object);

  // agreementVersion when it holds more than white space, else the default version.
  QString effectiveAgreementVersion() const;
  // reportEmail when it holds more than white space, else the service's report address.
  QString effectiveReportEmail() const;

  bool operator==(const AppConfig&) const = default;
};

// Build-time values that win over the file when set and not blank (empty when the build gives none).
struct AppConfigBuildValues {
  QString wechatAppId;
  QString wechatUniversalLink;
};
const AppConfigBuildValues& appConfigBuildValues();

}  // namespace vorlen
