#pragma once
// Endpoint objects and their typed methods. A method is one member line:
//   VORLEN_METHOD(bool(qint64, QString), touchEditSpectrumLock, "spectrumId", "editorSessionId")
// which sends {"spectrumId": ..., "editorSessionId": ..., "method": "touchEditSpectrumLock"} and reads
// the answer as bool.
#include <qcoro/qcorotask.h>
#include <QString>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

#include "api_client.h"
#include "wire_value.h"

namespace vorlen {

class MethodBase;

class ServerEndpoint {
 public:
  ServerEndpoint(ApiClient* client, QString endpointName, bool authenticated)
      : client_(client), endpointName_(std::move(endpointName)), authenticated_(authenticated) {}
  ServerEndpoint(ApiClient* client, const char* endpointName, bool authenticated)
      : ServerEndpoint(client, QString::fromLatin1(endpointName), authenticated) {}
  virtual ~ServerEndpoint() = default;
  ServerEndpoint(const ServerEndpoint&) = delete;
  ServerEndpoint& operator=(const ServerEndpoint&) = delete;

  ApiClient& client() const { return *client_; }
  const QString& endpointName() const { return endpointName_; }
  // False for the sign-in endpoints, which never carry the authorization header.
  bool authenticated() const { return authenticated_; }
  const std::vector<const MethodBase*>& methods() const { return methods_; }
  const MethodBase* method(const QString& name) const;

 private:
  friend class MethodBase;
  ApiClient* client_;
  QString endpointName_;
  bool authenticated_;
  std::vector<const MethodBase*> methods_;
};

class MethodBase {
 public:
  MethodBase(ServerEndpoint* owner, const char* name) : owner_(owner), name_(QString::fromLatin1(name)) {
    owner->methods_.push_back(this);
  }
  virtual ~MethodBase() = default;
  MethodBase(const MethodBase&) = delete;
  MethodBase& operator=(const MethodBase&) = delete;

  const QString& name() const { return name_; }
  ServerEndpoint& endpoint() const { return *owner_; }
  // The call with arguments read from a JSON object by parameter name, the result written as JSON (tools).
  virtual QCoro::Task<Json> callWithJson(Json args) const = 0;

 protected:
  ServerEndpoint* owner_;
  QString name_;
};

// A method whose answers may be larger than the client's answer limit (they carry files).
struct AnswerLimit {
  qint64 bytes;
};

template <class Signature>
class Method;

template <class R, class... A>
class Method<R(A...)> final : public MethodBase {
 public:
  template <class... Names>
  requires(sizeof...(Names) == sizeof...(A)) Method(ServerEndpoint* owner, const char* name, Names... params)
      : MethodBase(owner, name), params_{params...} {}
  template <class... Names>
  requires(sizeof...(Names) == sizeof...(A))
      Method(ServerEndpoint* owner, const char* name, AnswerLimit limit, Names... params)
      : MethodBase(owner, name), params_{params...}, answerBytes_(limit.bytes) {}

  QCoro::Task<R> operator()(A... args) const {
    Json map = Json::object();
    size_t i = 0;
    (appendMember(map, params_[i++], wireValueOf(args)), ...);
    return owner_->client().template callEndpoint<R>(owner_->endpointName(), name_, std::move(map),
                                                     owner_->authenticated(), answerBytes_);
  }

  // Defined in method_json_call.h: only the files that build endpoint objects pay for it.
  QCoro::Task<Json> callWithJson(Json args) const override;

 private:
  template <size_t... I>
  std::tuple<A...> readArgs(const Json& args, std::index_sequence<I...>) const;

  std::array<const char*, sizeof...(A)> params_;
  std::optional<qint64> answerBytes_;
};

}  // namespace vorlen

// Declares a typed method as a member of an endpoint class.
#define VORLEN_METHOD(Signature, name, ...) \
  ::vorlen::Method<Signature> name {        \
    this, #name __VA_OPT__(, ) __VA_ARGS__  \
  }

// The same, with the answer size limit of this method in bytes.
#define VORLEN_METHOD_LARGE_ANSWER(Signature, name, answerBytes, ...)          \
  ::vorlen::Method<Signature> name {                                           \
    this, #name, ::vorlen::AnswerLimit{answerBytes} __VA_OPT__(, ) __VA_ARGS__ \
  }

// The same, for a member whose C++ name differs from the server method's name.
#define VORLEN_METHOD_AS(Signature, member, wireName, ...) \
  ::vorlen::Method<Signature> member {                     \
    this, wireName __VA_OPT__(, ) __VA_ARGS__              \
  }
