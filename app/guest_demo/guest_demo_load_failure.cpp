/*
 * Classifies a load failure by rethrowing it and searching its text for the server's sentence that
 * the official example is not published. The error must not be null.
 */
#include "guest_demo/guest_demo_load_failure.h"

#include <QString>

#include "client/client_errors.h"
#include "records.h"

namespace vorlen {

GuestDemoLoadFailKind guestDemoLoadFailKindOf(std::exception_ptr error) {
  static const QString kNotPublished = QStringLiteral("官方示例尚未发布");
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    text = e.message();
    if (const auto* record = e.as<ServerException>()) text += QLatin1Char(' ') + record->message;
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  // An exception of an unknown type leaves the text empty and so counts as generic.
  return text.contains(kNotPublished) ? GuestDemoLoadFailKind::notPublished : GuestDemoLoadFailKind::generic;
}

}  // namespace vorlen
