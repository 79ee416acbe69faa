/*
 * Answers import previews from fixtures chosen by file name, after checking that the uploaded
 * bytes decode and begin like a ZIP archive. A test can make the call fail, or hold the finished
 * answers and let them go later with releaseHeld. The handler and the test share one
 * DocImportData, owned by the server.
 */
#include "stand_in_doc_import.h"

#include "runtime/protocol.h"
#include "stand_in_args.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// Local file header, or the end record of an empty archive.
bool looksLikeZip(const QByteArray& bytes) {
  return bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) ||
         bytes.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

// Absent text and text that is not valid base64 both give nullopt, so the handler refuses them in
// the same way.
std::optional<QByteArray> decodedBytes(const std::optional<QString>& base64) {
  if (!base64) return std::nullopt;
  auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

DocImportPreviewResponse refusal(DocImportPreviewStatus status, const QString& reason) {
  DocImportPreviewResponse response;
  response.status = status;
  response.dryRun = true;
  response.blockingIssues = std::vector<QString>{reason};
  return response;
}

}  // namespace

QString unknownFixtureReason(const QString& fileName) {
  return QStringLiteral("没有与文件名“%1”对应的导入样例").arg(fileName);
}

QString notZipReason() {
  return QStringLiteral("文件不是 docx 文档（不是 ZIP 压缩包）");
}

// Adds to the fixtures already there; a file name seeded again gets the newer answer.
void DocImportData::seed(const Json& seed) {
  const auto items = seed.find("docImportFixtures");
  if (items == seed.end()) return;
  for (const auto& [name, value] : items->items())
    fixtures[QString::fromStdString(name)] = Protocol::deserialize<DocImportPreviewResponse>(value);
}

DocImportData& docImportDataOf(Server& server) {
  return *server.findChild<DocImportData*>();
}

void DocImportData::releaseHeld() {
  // The list is emptied before anything is resolved, so a preview held as a result of a resolved
  // answer joins a fresh list and not the one being walked.
  auto held = std::move(held_);
  held_.clear();
  for (auto& [deferred, response] : held) deferred->resolve(std::move(response));
}

void registerDocImportEndpoints(Server& server) {
  auto* data = new DocImportData(&server);
  server.onRaw(QStringLiteral("docImport"), QStringLiteral("previewImport"), [data](const Call& call) {
    const auto request = arg<DocImportPreviewRequest>(call, "request");
    // Recorded before the failure check, so tests also see the requests that were answered with an
    // error.
    data->requests.push_back(request);
    if (data->failure) throw serverException(500, *data->failure, ErrorType::UnknownError);
    const auto bytes = decodedBytes(request.docxBytesBase64);
    const QString name = request.fileName.value_or(QString());
    const auto found = data->fixtures.find(name);
    DocImportPreviewResponse answer;
    // The bytes are judged before the name: a seeded file name with bytes that are no ZIP still
    // gets unsupportedFormat. Both refusals are ordinary answers, not exceptions.
    if (!bytes || !looksLikeZip(*bytes)) {
      answer = refusal(DocImportPreviewStatus::unsupportedFormat, notZipReason());
    } else if (found == data->fixtures.end()) {
      answer = refusal(DocImportPreviewStatus::blockingFailure, unknownFixtureReason(name));
    } else {
      answer = found->second;
    }
    Response response{.body = dumpJson(answer.toJson())};
    // The answer is settled by now, so later changes to the fixtures do not alter a held one.
    // Clearing holdAnswers affects new calls only; those already held still need releaseHeld.
    if (!data->holdAnswers) return response;
    // Shared by the held list and the returned response, so releaseHeld resolves the very object
    // that the server was given.
    auto deferred = std::make_shared<DeferredAnswer>();
    data->held_.emplace_back(deferred, std::move(response));
    return Response{.deferred = deferred};
  });
}

}  // namespace vorlen::standin
