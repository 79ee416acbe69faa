/*
 * Answers the signed-in author's list of spectra by joining three sources on the spectrum id: the
 * documents, the server's spectrum states and the publication tasks set by tests. The list is
 * built anew on each call, so changes made in place show up in the next answer. Registration
 * creates the task data as a child of the server, which is where authorIndexDataOf finds it.
 */
#include "stand_in_author_index.h"

#include <algorithm>

#include "stand_in_server.h"
#include "stand_in_spectrum.h"

namespace vorlen::standin {

namespace {

Json authorIndex(Server& server, const AuthorIndexData& data, const Call& call) {
  SpectrumDocuments& docs = spectrumDocumentsOf(server);
  AuthorSpectrumIndex index;
  for (const auto& [id, doc] : docs.documents) {
    const auto state = server.spectra().find(id);
    // The separate test for an owner keeps an unowned spectrum from matching a call without a
    // user.
    if (state == server.spectra().end() || !state->second.owner || state->second.owner != call.authUserId)
      continue;
    AuthorSpectrumIndexItem item{.spectrumId = id,
                                 .editSpectrumId = SpectrumDocuments::editSpectrumIdOf(id),
                                 .spectrumName = doc.name,
                                 .description = doc.description,
                                 .displayOrder = doc.displayOrder,
                                 .spectrumVersion = state->second.version,
                                 .isPublished = false};
    // A product counts whether it names the spectrum as its own or as its source; with several
    // matches the last one visited gives the productId.
    for (const auto& [productId, product] : docs.products) {
      if (product.spectrumId == id || product.sourceSpectrumId == id) {
        item.productId = productId;
        item.isPublished = true;
      }
    }
    if (const auto task = data.publishTasks.find(id); task != data.publishTasks.end()) {
      item.publishTaskId = id;
      item.publishTaskStatus = task->second;
    }
    index.items.push_back(std::move(item));
  }
  // A missing order sorts as 0, so orders 2, none, 1 come out as none, 1, 2; equal orders keep the
  // documents' sequence.
  std::stable_sort(index.items.begin(), index.items.end(), [](const auto& a, const auto& b) {
    return a.displayOrder.value_or(0) < b.displayOrder.value_or(0);
  });
  return index.toJson();
}

}  // namespace

// Valid only after registerAuthorIndexEndpoints: the result of findChild is dereferenced
// unchecked.
AuthorIndexData& authorIndexDataOf(Server& server) {
  return *server.findChild<AuthorIndexData*>();
}

void registerAuthorIndexEndpoints(Server& server) {
  auto* data = new AuthorIndexData(&server);
  server.on(QStringLiteral("spectrum"), QStringLiteral("findAuthorSpectrumIndex"),
            [&server, data](const Call& call) { return authorIndex(server, *data, call); });
}

}  // namespace vorlen::standin
