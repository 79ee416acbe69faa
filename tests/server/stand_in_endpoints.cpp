// The endpoints the stand-in answers on its own. Tests and later features add theirs with on().
#include "runtime/modules.h"
#include "stand_in_access.h"
#include "stand_in_account.h"
#include "stand_in_admin.h"
#include "stand_in_admin_ops.h"
#include "stand_in_analytics.h"
#include "stand_in_analytics_readers.h"
#include "stand_in_args.h"
#include "stand_in_author_index.h"
#include "stand_in_doc_import.h"
#include "stand_in_feedback.h"
#include "stand_in_guest_demo.h"
#include "stand_in_guides.h"
#include "stand_in_help_topics.h"
#include "stand_in_learning.h"
#include "stand_in_media.h"
#include "stand_in_payments.h"
#include "stand_in_presentation.h"
#include "stand_in_problems.h"
#include "stand_in_products.h"
#include "stand_in_recycle.h"
#include "stand_in_reports.h"
#include "stand_in_server.h"
#include "stand_in_social.h"
#include "stand_in_spectrum.h"
#include "stand_in_todo_types.h"
#include "stand_in_workspace.h"

namespace vorlen::standin {

// Feature endpoints come first, then the few that need only the server's own state. Several of the
// register functions also create the data object that their accessor (such as feedbackDataOf)
// looks up among the server's children, so those accessors work only after this has run.
void Server::registerBuiltIns() {
  registerSocialEndpoints(*this);
  registerFeedbackEndpoints(*this);
  registerProblemEndpoints(*this);
  registerAccountEndpoints(*this);
  registerSpectrumEndpoints(*this);
  registerMediaEndpoints(*this);
  registerTodoTypeEndpoints(*this);
  registerWorkspaceEndpoints(*this);
  registerAuthorIndexEndpoints(*this);
  registerRecycleEndpoints(*this);
  registerDocImportEndpoints(*this);
  registerAnalyticsEndpoints(*this);
  registerAnalyticsReaderEndpoints(*this);
  registerProductEndpoints(*this);
  registerGuideEndpoints(*this);
  registerAdminEndpoints(*this);
  registerPaymentEndpoints(*this);
  registerAccessEndpoints(*this);
  registerLearningEndpoints(*this);
  registerReportEndpoints(*this);
  registerHelpTopicEndpoints(*this);
  registerGuestDemoEndpoints(*this);
  registerPresentationEndpoints(*this);
  registerAdminSeedingEndpoints(*this);
  registerAdminCreditEndpoints(*this);
  registerAdminAiEndpoints(*this);
  registerAdminHelpTopicEndpoints(*this);
  // Open, because a client whose access token has expired must still be able to refresh. The
  // exceptions thrown by Auth::refresh pass through as the answer.
  on(
      QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken"),
      [this](const Call& call) { return auth_.refresh(arg<QString>(call, "refreshToken")).toJson(); },
      Access::open);

  // Also open, so that a caller without a valid token is told false and not refused.
  on(
      modulePrefixText(ProtocolModule::authCore) + QStringLiteral("status"), QStringLiteral("isSignedIn"),
      [](const Call& call) { return Json(call.authUserId.has_value()); }, Access::open);

  // Captured by value in the handlers below, which outlive this method. It returns a reference
  // into spectra_, so handlers read the current state, and an unknown id ends the call with a 404.
  auto spectrumOf = [this](const Call& call) -> SpectrumState& {
    const qint64 id = arg<qint64>(call, "spectrumId");
    const auto it = spectra_.find(id);
    if (it == spectra_.end()) {
      throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(id), ErrorType::NotFoundError);
    }
    return it->second;
  };
  on(QStringLiteral("spectrum"), QStringLiteral("getEditSpectrumVersion"),
     [spectrumOf](const Call& call) { return Json(spectrumOf(call).version); });
  on(QStringLiteral("cos"), QStringLiteral("getSpectrumThemePicSignedUrl"),
     [this, spectrumOf](const Call& call) {
       const SpectrumState& s = spectrumOf(call);
       // A spectrum without a theme image gives JSON null, unlike an unknown spectrum, which is a
       // 404.
       if (!s.themeImage) return Json();
       // Percent-encoding keeps the key within its query parameter: "a/b&c" becomes "a%2Fb%26c",
       // where a bare "&" would start another parameter.
       return Json(toStdString(url() + QStringLiteral("cos/signed?key=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(*s.themeImage))));
     });

  // Ready-made answers for exercising the client's failure paths (stand-in only).
  on(
      QStringLiteral("health"), QStringLiteral("echo"),
      [](const Call& call) {
        // Returns the arguments as they were parsed, so a test can compare them with what the
        // client meant to send.
        Json out = Json::object();
        appendMember(out, "args", call.args);
        appendMember(out, "signedIn", Json(call.authUserId.has_value()));
        return out;
      },
      Access::open);
  onRaw(
      QStringLiteral("health"), QStringLiteral("answer"),
      [](const Call& call) {
        Response r;
        r.status = int(arg<qint64>(call, "status"));
        // bodyBase64 wins over body and lets a test send bytes that are not valid UTF-8. With
        // neither argument the body is empty.
        if (const auto b64 = arg<std::optional<QString>>(call, "bodyBase64")) {
          r.body = QByteArray::fromBase64(b64->toLatin1());
        } else {
          r.body = arg<std::optional<QString>>(call, "body").value_or(QString()).toUtf8();
        }
        // Optional, with no delay when absent; status has no such default and must be given.
        r.delayMs = int(arg<std::optional<qint64>>(call, "delayMs").value_or(0));
        return r;
      },
      Access::open);
  onRaw(
      QStringLiteral("health"), QStringLiteral("stall"),
      [](const Call& call) {
        // Unlike answer, this sets no status and leaves the one that Response starts with. The
        // text in "sent" becomes the body, and stallAfterHeaders marks the response as one that
        // stalls.
        Response r;
        r.body = arg<QString>(call, "sent").toUtf8();
        r.stallAfterHeaders = true;
        // Passed on as given, even when it differs from the size of the body; -1 stands for no
        // length given.
        r.declaredLength = arg<std::optional<qint64>>(call, "declaredLength").value_or(-1);
        return r;
      },
      Access::open);
}

}  // namespace vorlen::standin
