#pragma once
// "修改基本信息": the errata of a published spectrum's title and description, loaded from the product,
// and the record its save sends. The save itself is the library's (a neighbour of the workspace).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::workspace {

// A copy of the published spectrum with the new title, description and cover, its nodes and root order,
// and its flows (problemPaths, else solutionFlows) carried in problemPaths only.
Spectrum buildMetadataErrataSpectrum(const QString& description, const Spectrum& spectrum,
                                     const std::optional<QString>& cover, const QString& title);

// Sends the record for the product; true when the errata went out.
using MetadataErrataSave =
    std::function<QCoro::Task<bool>(QPointer<QWidget>, qint64 productId, Spectrum record)>;

// The dialog over the context; completes when it closes. Without `save` the workspace's neighbour saves.
QCoro::Task<void> showPublishedMetadataErrataDialog(QPointer<QWidget> context,
                                                    state::StateContainer& container, qint64 productId,
                                                    MetadataErrataSave save = {});

}  // namespace vorlen::workspace
