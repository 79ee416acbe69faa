#pragma once
// What a paste into one of the application's editors does before and after the editor component's own
// steps: re-insert the editor's own copy when the clipboard demonstrably still holds it, turn formula
// markers into formulas, take images from HTML or image data, and keep every insert within the editor's
// embed policy.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "delta.h"
#include "formula_markers.h"
#include "richtext/editor/clipboard_hooks.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::clipboard {

struct PasteProofVerdict {
  bool strong = false;
  bool legacy = false;
  bool hasInternalHtmlMarker = false;
  bool hasProofMarker = false;
  // "strong-proof", "legacy-compat" or "no-proof".
  QString reason;
};

// Compares the clipboard with the controller's last copy; a legacy grant that holds is used up.
PasteProofVerdict evaluatePasteProof(const std::optional<QString>& html,
                                     const std::optional<QString>& plainText,
                                     editor::RichTextController* controller);

// The policy a controller was created with; nothing for an unrestricted one.
std::optional<PasteEmbedPolicy> pasteEmbedPolicyOf(const editor::RichTextController* controller);

// Replaces the selection by the inserts and puts the caret after them; false for nothing to insert.
bool insertDeltaAtSelection(editor::RichTextController* controller, const Delta& delta);
// Replaces the selection by one "image" embed and a line break per source; false without sources or when
// the policy allows no images.
bool insertImageSources(editor::RichTextController* controller, const QStringList& sources,
                        const PasteEmbedPolicy& policy);

// "data:<type>;base64,<bytes>" with the type read from the leading bytes, else the hint, else image/png.
std::optional<QString> imageBytesToDataUri(const QByteArray& bytes,
                                           const std::optional<QString>& mimeHint = {});
// The src of every img element, unquoted and unwrapped from url(), repeats removed.
QStringList extractHtmlImageSources(const QString& html);
// Sources an editor may take: data: images of png, jpeg, gif, webp or bmp (re-encoded) and http(s) ones.
QStringList resolveHtmlImageSources(const QStringList& sources);

bool hasRichHtmlContent(const std::optional<QString>& html);
bool shouldConvertFormulaMarkers(const std::optional<QString>& html, const QString& plainText);
// Pasted formulas become formulas of their own: each gets a fresh template id.
Delta rewriteMathEmbedsForPaste(const Delta& delta);

// The hooks the editor component calls, bound to the policy; the getter yields the controller.
editor::PasteHooks createPasteHooks(PasteEmbedPolicy policy,
                                    std::function<editor::RichTextController*()> controllerGetter);

struct RichTextControllerOptions {
  editor::TextSelection selection;
  PasteEmbedPolicy pasteEmbedPolicy;
};
// Every editable editor's controller: the document, the hooks of its policy (its rich copy among them),
// the policy recorded.
std::shared_ptr<editor::RichTextController> createRichTextController(const Delta& document,
                                                                     RichTextControllerOptions options = {});
// The same hooks and policy for a controller made elsewhere.
void installClipboardHooks(editor::RichTextController& controller, PasteEmbedPolicy policy = {});

// Pastes of the controller still running (its entry goes when the count drops to 0).
int pastesInFlight(const editor::RichTextController* controller);

}  // namespace vorlen::richtext::clipboard
