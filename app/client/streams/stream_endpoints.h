#pragma once
// The four streaming endpoint methods of the server.
#include <QString>
#include <memory>

#include "method_stream.h"

namespace vorlen {

class MethodStreamClient;

// EditLockProbeEvent items for the author's edit session.
std::unique_ptr<MethodStream> subscribeEditLockProbe(MethodStreamClient& client,
                                                     const QString& editorSessionId);
// PaymentNotification items, amounts in points of 100 per unit.
std::unique_ptr<MethodStream> subscribePaymentNotification(MethodStreamClient& client);
// ContactEvent items; the user shows as online while it is open.
std::unique_ptr<MethodStream> subscribeSocialize(MethodStreamClient& client);
// WechatWebLoginEvent items for a QR sign-in session; sent without authorization.
std::unique_ptr<MethodStream> subscribeWechatWebLogin(MethodStreamClient& client,
                                                      const QString& sessionSecret);

}  // namespace vorlen
