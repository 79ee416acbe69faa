#pragma once
// The legal texts shipped with the application: the agreement and its children's section. Who makes
// the application and where to reach them come from the configuration, not from the text.
#include <QString>

#include "frame/config/app_config.h"

namespace vorlen::account {

// The built-in agreement with the maker's details of the configuration filled in.
QString builtInAgreementText(const AppConfig& config);
// Its section 14-1, from its heading up to the next section.
QString builtInChildrenPrivacyText(const AppConfig& config);

}  // namespace vorlen::account
