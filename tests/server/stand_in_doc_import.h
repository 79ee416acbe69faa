#pragma once
// The stand-in's Word import preview: seeded answers by file name. It never reads the document; it only
// tells a ZIP archive (what every .docx is) from other bytes.
#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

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

  // Reads the seed's "docImportFixtures": {file name: DocImportPreviewResponse JSON}. Throws the
  // protocol's reading errors.
  void seed(const Json& seed);
};

// The blocking reason of a file name without a seeded answer.
QString unknownFixtureReason(const QString& fileName);
// The blocking reason of bytes that are no ZIP archive.
QString notZipReason();

void registerDocImportEndpoints(Server& server);
DocImportData& docImportDataOf(Server& server);

}  // namespace vorlen::standin
