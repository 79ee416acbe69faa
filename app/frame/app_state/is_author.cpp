/*
 * Defines the one shared holder of the author or reader choice, kept alive.
 */
#include "frame/app_state/is_author.h"

namespace vorlen::app_state {

const state::NotifierHolder<IsAuthor> isAuthorProvider(QStringLiteral("isAuthorProvider"),
                                                       state::Life::keepAlive);

}  // namespace vorlen::app_state
