#pragma once
// What the stream connection needs of the sign-in session.
#include <qcoro/qcorotask.h>
#include <QString>

namespace vorlen {

class StreamAuthProvider {
 public:
  virtual ~StreamAuthProvider() = default;
  // The authorization value to send with an open ("Bearer <token>"); empty when nobody is signed in.
  // May renew a token that is due before it answers.
  virtual QCoro::Task<QString> authorizationValue() = 0;
  // Asked once after the server refused an open as unauthenticated; true when a new token was stored
  // and one more attempt is worth making.
  virtual QCoro::Task<bool> refreshAfterRefusal() = 0;
};

}  // namespace vorlen
