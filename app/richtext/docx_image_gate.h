#pragma once
// Whether an image that a converted Word document carries inline (a data: address) can be taken over as a
// pending upload: judged from the address alone, its size counted without decoding it.
#include <QString>
#include <QStringView>

namespace vorlen::richtext {

// The application's media limit: 800 MiB, inclusive.
inline constexpr qint64 kDocxImportImageByteLimit = 838'860'800;

enum class DocxImportDataImageGateOutcome { notDataUrl, materializable, failedSize, failedFormat };
// "DocxImportDataImageGateOutcome." and the member name.
QString textForm(DocxImportDataImageGateOutcome outcome);

// notDataUrl: no "data:" at the start. materializable: a well-formed "data:image/..." address with
// content whose decoded bytes number at most `limit`; failedSize: more; failedFormat: any other data:
// address (another media type, a broken Base64 or percent escape, no content).
DocxImportDataImageGateOutcome docxDataImageGateOutcome(QStringView source,
                                                        qint64 limit = kDocxImportImageByteLimit);

}  // namespace vorlen::richtext
