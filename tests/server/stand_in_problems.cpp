/*
 * Serves problem contents from in-memory maps that a JSON seed fills. Both endpoints take a list
 * of problems, work out which content each one asks for, and send the same problems back with the
 * stored content filled in; a check that does not pass throws a Failure, which becomes the HTTP
 * answer. One endpoint reads the contents stored for a spectrum and compares the caller with its
 * owner, the other reads the contents kept inside a published product. registerProblemEndpoints
 * creates the data object as a child of the server, so it must run before problemDataOf or any
 * seeding.
 */
#include "stand_in_problems.h"

#include "runtime/value_io.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// Handlers throw this value; Server::run catches it and answers with its status and body.
Failure serverException(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

// The id and the content text are required, being read with at(). The answer and the media list
// stay at their defaults when the seed leaves them out.
ProblemContent contentFromSeed(const Json& item) {
  ProblemContent content;
  content.id = readUuid(item.at("id"));
  content.content = readString(item.at("content"));
  if (const auto answer = item.find("answer"); answer != item.end()) content.answer = readString(*answer);
  if (const auto media = item.find("cosIndexes"); media != item.end()) {
    for (const Json& entry : *media) {
      CosIndex index;
      index.stringUuidKey = readString(entry.at("stringUuidKey"));
      index.contentType = readString(entry.at("contentType"));
      content.cosIndexes.push_back(index);
    }
  }
  return content;
}

// An empty list is accepted and leads to an empty answer; only an absent or non-list argument is
// refused here.
std::vector<Problem> problemsArg(const Call& call) {
  const auto it = call.args.find("problems");
  if (it == call.args.end() || !it->is_array())
    throw serverException(400, QStringLiteral("problems must be a list"), ErrorType::InvalidOperationError);
  return Protocol::deserialize<std::vector<Problem>>(*it);
}

// Takes JSON integers only: 5 passes, while "5", 5.5 and a missing argument are answered with 400.
qint64 intArg(const Call& call, const char* name) {
  const auto it = call.args.find(name);
  if (it == call.args.end() || !it->is_number_integer())
    throw serverException(400, QStringLiteral("%1 must be an integer").arg(QLatin1String(name)),
                          ErrorType::InvalidOperationError);
  return it->get<qint64>();
}

// The content a problem asks for: its content id, else the id of the content it carries.
Uuid wantedContentId(const Problem& problem) {
  // When both ids are present and differ, this one wins, and the handlers then overwrite the
  // carried content with the stored one.
  if (problem.contentId) return *problem.contentId;
  if (problem.content && problem.content->id) return *problem.content->id;
  throw serverException(400, QStringLiteral("A problem names no content"), ErrorType::InvalidOperationError);
}

Json listJson(const std::vector<Problem>& problems) {
  Json array = Json::array();
  for (const Problem& p : problems) array.push_back(p.toJson());
  return array;
}

}  // namespace

// Adds to what the maps already hold. A missing section leaves its map untouched, and a repeated
// id replaces the earlier entry.
void ProblemData::seed(const Json& seed) {
  if (const auto contents = seed.find("problemContents"); contents != seed.end()) {
    for (const Json& item : *contents) {
      OwnedProblemContent stored{.spectrumId = readInt(item.at("spectrumId")),
                                 .content = contentFromSeed(item)};
      owned[*stored.content.id] = stored;
    }
  }
  if (const auto items = seed.find("spectrumProducts"); items != seed.end()) {
    for (const Json& item : *items) {
      ProductContents product;
      product.spectrumId = readInt(item.at("spectrumId"));
      // Without this key the product keeps the default, published; false makes the product
      // endpoint answer 404 for it.
      if (const auto p = item.find("published"); p != item.end()) product.published = p->get<bool>();
      if (const auto contents = item.find("problemContents"); contents != item.end()) {
        for (const Json& c : *contents) {
          ProblemContent content = contentFromSeed(c);
          // A product holds its own copies, so a test that changes an entry in the owned map does
          // not change any snapshot.
          content.isPublishedSnapshot = true;
          product.contents[*content.id] = content;
        }
      }
      products[readInt(item.at("id"))] = product;
    }
  }
}

// Looks the object up by type among the server's children; before registerProblemEndpoints has run
// there is none to dereference.
ProblemData& problemDataOf(Server& server) {
  return *server.findChild<ProblemData*>();
}

void registerProblemEndpoints(Server& server) {
  // The server owns the object through Qt's parent link, and the handlers below keep the plain
  // pointer.
  auto* data = new ProblemData(&server);

  // Only the spectrum's owner reads its stored contents.
  server.on(
      QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents"),
      [&server, data](const Call& call) {
        const qint64 spectrumId = intArg(call, "spectrumId");
        const auto spectrum = server.spectra().find(spectrumId);
        if (spectrum == server.spectra().end()) {
          throw serverException(404, QStringLiteral("Spectrum %1 not found").arg(spectrumId),
                                ErrorType::NotFoundError);
        }
        // The first test is needed because two empty optionals compare equal: without it a
        // spectrum with no owner would match a caller with no user id.
        if (!spectrum->second.owner || spectrum->second.owner != call.authUserId) {
          throw serverException(403, QStringLiteral("Spectrum %1 is not yours").arg(spectrumId),
                                ErrorType::ForbiddenError);
        }
        std::vector<Problem> problems = problemsArg(call);
        // Runs before the lookup, so an omitted id vanishes even when it is not stored at all.
        // With B omitted, a request for A, B and C is answered with A and C.
        std::erase_if(problems, [&](const Problem& p) {
          return data->omittedFromAnswers.contains(wantedContentId(p));
        });
        for (Problem& problem : problems) {
          const Uuid id = wantedContentId(problem);
          const auto found = data->owned.find(id);
          // A content that belongs to another spectrum gets the same 404 as an unknown one. A
          // single miss fails the whole call; there is no partial answer.
          if (found == data->owned.end() || found->second.spectrumId != spectrumId) {
            throw serverException(
                404,
                QStringLiteral("Problem content %1 not found in spectrum %2").arg(id.text()).arg(spectrumId),
                ErrorType::NotFoundError);
          }
          // Both fields are set, so a problem that came with only a carried content goes back with
          // its contentId too. The other fields return as they were sent.
          problem.contentId = id;
          problem.content = found->second.content;
        }
        return listJson(problems);
      });

  // Any signed-in caller reads the snapshot of a published product.
  server.on(QStringLiteral("problem"), QStringLiteral("getProductProblemContents"), [data](const Call& call) {
    const qint64 productId = intArg(call, "spectrumProductId");
    const auto product = data->products.find(productId);
    // An unpublished product is answered exactly like one that does not exist.
    if (product == data->products.end() || !product->second.published) {
      throw serverException(404, QStringLiteral("Spectrum product %1 not found").arg(productId),
                            ErrorType::NotFoundError);
    }
    std::vector<Problem> problems = problemsArg(call);
    for (Problem& problem : problems) {
      const Uuid id = wantedContentId(problem);
      // Searches this product's snapshot alone; neither the owned map nor omittedFromAnswers plays
      // a part here.
      const auto found = product->second.contents.find(id);
      if (found == product->second.contents.end()) {
        throw serverException(
            404, QStringLiteral("Problem content %1 not found in product %2").arg(id.text()).arg(productId),
            ErrorType::NotFoundError);
      }
      problem.contentId = id;
      problem.content = found->second;
    }
    return listJson(problems);
  });
}

}  // namespace vorlen::standin
