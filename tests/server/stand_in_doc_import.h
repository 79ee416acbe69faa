#pragma once
// The stand-in's Word import preview: seeded answers by file name. It never reads the document; it only
// tells a ZIP archive (what every .docx is) from other bytes.
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "records.h"
#include "runtime/json.h"
#include "stand_in_server.h"

namespace vorlen::standin {

class DocImportData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The answer for each file name.
  std::map<QString, DocImportPreviewResponse> fixtures;
  // The requests as they came, in order.
  std::vector<DocImportPreviewRequest> requests;
  // When set, previews fail with a ServerException of this message (status 500).
  std::optional<QString> failure;
  // While set, answers wait until releaseHeld().
  bool holdAnswers = false;
  void releaseHeld();
  size_t heldCount() const { return held_.size(); }

  // Reads the seed's "docImportFixtures": {file name: DocImportPreviewResponse JSON}. Throws the
  // protocol's reading errors.
  void seed(const Json& seed);

 private:
  friend void registerDocImportEndpoints(Server& server);
  std::vector<std::pair<std::shared_ptr<DeferredAnswer>, Response>> held_;
};

// The blocking reason of a file name without a seeded answer.
QString unknownFixtureReason(const QString& fileName);
// The blocking reason of bytes that are no ZIP archive.
QString notZipReason();

void registerDocImportEndpoints(Server& server);
DocImportData& docImportDataOf(Server& server);

}  // namespace vorlen::standin
