/*
 * Draws a not yet uploaded image or video inside a text and offers its actions on a tap. The
 * builder hands its upload to a box, which creates the view, asks it for its size and passes on
 * its size changes. Two sources feed the view: the store's entry for the embed uuid, with the
 * builder's copy as fallback, and the embed's style in the document. rebuild turns the upload into
 * a preview or a card, and boxFor and paintEvent both follow shown_. Tap actions work on copies,
 * since the view may vanish while a dialog is open.
 */
#include "richtext/media_embeds/pending_upload_embed_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "frame/shell/guarded_action.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"
#include "frame/views/themed_label.h"
#include "media/pending_media.h"
#include "media/views/media_icons.h"
#include "media/views/pending_media_status_badge.h"
#include "media/views/scope_attachment.h"
#include "plain_text.h"
#include "richtext/editor/clipboard_bridge.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/media_embeds/media_dialogs.h"
#include "richtext/media_embeds/media_embeds_style.h"
#include "richtext/media_embeds/media_operations.h"

namespace vorlen::richtext::media_embeds {

using editor::EmbedContext;
using media::PendingMediaKind;
using media::PendingMediaUpload;

namespace {

// Gives bytes already in memory the coroutine shape that LoadBytes asks for. The parameter is
// taken by value, so it lives in the coroutine's own frame.
QCoro::Task<std::optional<QByteArray>> bytesAtHand(std::optional<QByteArray> bytes) {
  co_return bytes;
}

QCoro::Task<void> copyNameOfVideo(MediaActionContext context, QString fileName) {
  auto writing = editor::clipboardBridge().writePlainText(fileName);
  co_await std::move(writing);
  showMediaActionMessage(context, QString::fromUtf8(style::kCopiedFileName));
}

// The view can be destroyed while the question is open, so the QPointer is tested again after the
// await, before the embed is touched.
QCoro::Task<void> confirmAndRemove(MediaActionContext context) {
  auto asking = confirmMediaDelete(context.view, QString::fromUtf8(style::kVideoNoun));
  const bool confirmed = co_await std::move(asking);
  if (confirmed && context.view) removeMediaEmbed(context);
}

// A menu closed without a choice, or a view gone in the meantime, ends here with nothing done. Any
// choice other than copying the name leads to removal, so a new menu entry needs its own branch.
QCoro::Task<void> runVideoMenu(MediaActionContext context, QString fileName) {
  auto asking = showPendingVideoMenu(context.view, context.readOnly);
  const auto choice = co_await std::move(asking);
  if (!choice || !context.view) co_return;
  if (*choice == PendingVideoChoice::copyFileName) {
    co_await copyNameOfVideo(context, fileName);
  } else {
    co_await confirmAndRemove(context);
  }
}

// The view over the embed's box; its size is the view's.
class PendingUploadBox : public QObject, public editor::EmbedView {
 public:
  PendingUploadBox(PendingMediaUpload upload, EmbedContext context, RemovePendingUpload onRemove)
      : upload_(std::move(upload)), context_(std::move(context)), onRemove_(std::move(onRemove)) {}

  // Before createWidget has run, and again once the widget is destroyed and the QPointer is null,
  // the box is a placeholder square.
  QSizeF size(const editor::EmbedStyle&, qreal availableWidth) override {
    if (view_) return view_->boxFor(int(availableWidth));
    return {style::kPlaceholderExtent, style::kPlaceholderExtent};
  }

  QWidget* createWidget(QWidget* parent) override {
    view_ = new PendingUploadEmbedView(upload_, context_, onRemove_, parent);
    // Queued, so the layout update runs from the event loop and not in the middle of the rebuild
    // or paint-state change that emitted the signal. The box is the receiver, which drops the
    // connection when it is destroyed.
    connect(
        view_, &PendingUploadEmbedView::boxChanged, this, [this] { requestUpdate(true); },
        Qt::QueuedConnection);
    return view_;
  }

 private:
  PendingMediaUpload upload_;
  EmbedContext context_;
  RemovePendingUpload onRemove_;
  QPointer<PendingUploadEmbedView> view_;
};

}  // namespace

PendingUploadEmbedBuilder::PendingUploadEmbedBuilder(PendingMediaUpload upload, RemovePendingUpload onRemove)
    : upload_(std::move(upload)), onRemove_(std::move(onRemove)) {}

std::unique_ptr<editor::EmbedView> PendingUploadEmbedBuilder::build(const EmbedContext& context) const {
  return std::make_unique<PendingUploadBox>(upload_, context, onRemove_);
}

QString PendingUploadEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return embedPlainText(node.value);
}

// builderUpload_ is declared before upload_, so it copies the parameter before upload_ moves from
// it; swapping the two declarations would leave the fallback copy empty. The badge is created
// before rebuild, which uses it without a null test.
PendingUploadEmbedView::PendingUploadEmbedView(PendingMediaUpload upload, EmbedContext context,
                                               RemovePendingUpload onRemove, QWidget* parent)
    : QWidget(parent),
      builderUpload_(upload),
      upload_(std::move(upload)),
      context_(std::move(context)),
      onRemove_(std::move(onRemove)) {
  setObjectName(QStringLiteral("pending-upload-embed"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setCursor(Qt::PointingHandCursor);
  badge_ = new media::PendingMediaStatusBadge(upload_.status, upload_.error, this);
  badge_->hide();
  readSize();
  rebuild();
  if (context_.controller) {
    // Runs on every change of the document, so boxChanged is emitted only if this embed's own size
    // differs; typing elsewhere causes no new layout here. A size stored by the resize dialog
    // takes effect by this path.
    connect(context_.controller, &editor::RichTextController::changed, this, [this] {
      const MediaSize before = size_;
      readSize();
      if (size_ != before) emit boxChanged();
    });
  }
  // Until the callback delivers a container, the view shows the builder's copy without a badge.
  media::whenInStateScope(this, [this](state::StateContainer* container) { attach(container); });
}

// Watches the entry under the builder's uuid, which stays fixed while upload_ is replaced. The
// read at the end picks up what the store holds already, without waiting for a first change.
void PendingUploadEmbedView::attach(state::StateContainer* container) {
  container_ = container;
  auto* subscription = container_->watch(media::pendingMediaEntryProvider(builderUpload_.embedUuid), this);
  connect(subscription, &state::Subscription::changed, this, [this] {
    readEntry();
    rebuild();
  });
  readEntry();
  rebuild();
}

// The entry is a pointer to an optional, hence the double dereference. When the store has no such
// upload, the builder's copy takes over again: the preview stays and rebuild hides the badge.
void PendingUploadEmbedView::readEntry() {
  const auto* entry =
      container_ ? container_->peek(media::pendingMediaEntryProvider(builderUpload_.embedUuid)) : nullptr;
  inStore_ = entry && entry->has_value();
  upload_ = inStore_ ? **entry : builderUpload_;
}

void PendingUploadEmbedView::readSize() {
  // The leaf carries the attributes as the document has them now; the node's own attributes serve
  // when there is no leaf. A missing style is passed on as a null value.
  const Json& attributes = context_.node.leaf ? context_.node.leaf->attributes() : context_.node.attributes;
  size_ = imageEmbedSize(Json{
      {"style", attributes.is_object() && attributes.contains("style") ? attributes.at("style") : Json()}});
}

// Called after each read of the entry. An image without bytes gets the card just as a video does.
void PendingUploadEmbedView::rebuild() {
  const bool image = upload_.kind == PendingMediaKind::image && upload_.hasBytes();
  if (image) {
    if (card_) card_->hide();
    // Compares buffers, not contents. decodedBytes_ shares the buffer it was assigned from, so an
    // entry that changes only its status and keeps the same buffer is not decoded again, while an
    // equal array in another buffer is.
    if (!upload_.bytes->isSharedWith(decodedBytes_)) {
      decodedBytes_ = *upload_.bytes;
      // The old picture and error are cleared before the load starts, so the callback's result is
      // not overwritten, however early it comes.
      image_ = QImage();
      failure_.clear();
      shown_ = Shown::image;
      editors::loadEmbedImage(editors::EmbedImageSource{decodedBytes_, std::nullopt}, this,
                              [this](const QImage& decoded, const QString& error) {
                                image_ = decoded;
                                if (decoded.isNull()) {
                                  shown_ = Shown::failed;
                                  failure_ =
                                      QString::fromUtf8(style::kLoadFailed) + QStringLiteral(": ") + error;
                                }
                                update();
                                emit boxChanged();
                              });
    }
  } else {
    shown_ = Shown::card;
    // The card is built once and kept; later rebuilds only refresh its icon and name.
    if (!card_) {
      card_ = new QWidget(this);
      card_->setObjectName(QStringLiteral("pending-upload-card"));
      // Clicks pass through the card and its labels to this view, whose press and release handlers
      // recognise the tap.
      card_->setAttribute(Qt::WA_TransparentForMouseEvents);
      auto* row = new QHBoxLayout(card_);
      // The badge lies over the top-right corner: the name keeps clear of it.
      row->setContentsMargins(style::kCardPadding, style::kCardPadding,
                              style::kCardPadding + style::kCardBadgeRoom, style::kCardPadding);
      row->setSpacing(style::kCardIconGap);
      cardIcon_ = new QLabel(card_);
      cardIcon_->setFixedSize(style::kCardIconSize, style::kCardIconSize);
      row->addWidget(cardIcon_, 0, Qt::AlignTop);
      cardName_ =
          new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::body14, card_);
      cardName_->setObjectName(QStringLiteral("pending-upload-file-name"));
      cardName_->setWordWrap(true);
      cardName_->setMaximumWidth(style::kCardTextMaxWidth);
      row->addWidget(cardName_, 1);
    }
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    const auto icon =
        upload_.kind == PendingMediaKind::video ? media::MediaIcon::video : media::MediaIcon::image;
    cardIcon_->setPixmap(media::mediaIconPixmap(icon, style::kCardIconSize, theme.colors.mutedForeground,
                                                devicePixelRatioF()));
    // At most two lines, the rest elided.
    const QFontMetrics metrics(cardName_->font());
    QString shown = upload_.fileName;
    // Elides against the combined width of the lines, less two average characters as slack for
    // space lost at a line break. With a 200-pixel limit, two lines and 7-pixel characters, the
    // budget would be 200 * 2 - 14 = 386 pixels.
    const QString twoLines =
        metrics.elidedText(upload_.fileName, Qt::ElideRight,
                           style::kCardTextMaxWidth * style::kCardTextLines - metrics.averageCharWidth() * 2);
    if (twoLines != shown) shown = twoLines;
    cardName_->setText(shown);
    cardName_->setFixedWidth(
        std::min(style::kCardTextMaxWidth, metrics.horizontalAdvance(upload_.fileName) + 1));
    cardName_->setToolTip(upload_.fileName);
    card_->show();
    card_->adjustSize();
  }
  // The new status is set before placeBadge, because the badge's position is computed from its
  // size hint.
  badge_->setVisible(inStore_);
  if (inStore_) badge_->setStatus(upload_.status, upload_.error);
  placeBadge();
  update();
  emit boxChanged();
}

// Const, yet for a card it adjusts the name label and its layout to take the measurement. A stored
// width or height wins over the picture's own, each on its own.
QSize PendingUploadEmbedView::boxFor(int availableWidth) const {
  QSizeF box;
  const double placeholder = style::kPlaceholderExtent;
  switch (shown_) {
    case Shown::image:
      if (image_.isNull()) {
        box = {size_.width.value_or(placeholder), size_.height.value_or(placeholder)};
      } else {
        box = {size_.width.value_or(image_.width()), size_.height.value_or(image_.height())};
      }
      break;
    case Shown::failed:
      box = {size_.width.value_or(style::kPendingFailureWidth), size_.height.value_or(placeholder)};
      break;
    case Shown::card:
      if (card_) {
        // Measured with the font the name is drawn in now (the theme's, once the view is shown).
        const QFontMetrics metrics(cardName_->font());
        cardName_->setFixedWidth(
            std::min(style::kCardTextMaxWidth, metrics.horizontalAdvance(cardName_->text()) + 1));
        // Drops the layout's cached hint, so that the one read next reflects the width just set.
        card_->layout()->invalidate();
        box = QSizeF(card_->layout()->sizeHint());
      } else {
        box = {placeholder, placeholder};
      }
      break;
  }
  // A width of 0 or less sets no limit. Pictures shrink in proportion: 800 by 600 in 400 pixels
  // becomes 400 by 600 * 400 / 800 = 300. A card gives up width and keeps its height.
  if (availableWidth > 0 && box.width() > availableWidth)
    box = {double(availableWidth),
           shown_ == Shown::card ? box.height() : box.height() * availableWidth / box.width()};
  // Rounds up so that no fraction is cut off, and keeps at least one pixel each way.
  return QSize(std::max(1, int(std::ceil(box.width()))), std::max(1, int(std::ceil(box.height()))));
}

void PendingUploadEmbedView::resizeEvent(QResizeEvent*) {
  if (card_) card_->setGeometry(rect());
  placeBadge();
}

void PendingUploadEmbedView::placeBadge() {
  const QSize badge = badge_->sizeHint();
  badge_->setGeometry(width() - style::kBadgeInset - badge.width(), style::kBadgeInset, badge.width(),
                      badge.height());
  // The card may be created after the badge and would then be stacked above it.
  badge_->raise();
}

void PendingUploadEmbedView::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  switch (shown_) {
    case Shown::card:
      // Half a pixel inwards on each side, so that a one-pixel outline covers whole pixels instead
      // of being cut at the view's edge. The icon and name are child widgets and paint themselves
      // on top.
      views::paintDecoration(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                             views::outlinedBoxDecoration(theme, theme.colors.border, theme.colors.background,
                                                          views::CornerRadii::all(style::kCardRadius)));
      return;
    case Shown::failed: {
      QColor tint = theme.colors.destructive;
      tint.setAlphaF(style::kFailureTintOpacity);
      p.fillRect(rect(), tint);
      QFont f = theme.font(theme.typography.body);
      f.setPixelSize(style::kFailureTextSize);
      p.setFont(f);
      p.setPen(theme.colors.destructive);
      p.drawText(rect().adjusted(style::kFailureTextPadding, 0, -style::kFailureTextPadding, 0),
                 Qt::AlignCenter | Qt::TextWordWrap, failure_);
      return;
    }
    case Shown::image:
      // No picture yet: a plain fill holds the place until the decoding callback asks for a
      // repaint.
      if (image_.isNull()) {
        p.fillRect(rect(), theme.colors.muted);
        return;
      }
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // Fits the whole picture into the view and centres it: 800 by 600 in a 400 by 400 view is
      // drawn 400 by 300, starting 50 pixels down.
      QSizeF target = image_.size();
      target.scale(size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target),
                  image_);
      return;
  }
}

void PendingUploadEmbedView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

// A tap needs a left press on this view and a left release within its bounds. pressed_ is cleared
// before tap runs, so an opened dialog finds no press pending.
void PendingUploadEmbedView::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (tapped) tap();
}

// Decides by the upload's kind and not by what is drawn, so an image shown as a card still gets
// the image options.
void PendingUploadEmbedView::tap() {
  if (upload_.kind == PendingMediaKind::image) {
    openImageOptions();
  } else {
    openVideoMenu();
  }
}

// Bytes, name and size are taken at the moment of the tap; a later store update does not alter the
// actions of an open dialog.
void PendingUploadEmbedView::openImageOptions() {
  std::function<void()> removed;
  // An empty onRemove_ stays an empty function, as calling it would throw. The lambda copies the
  // callback and uuid instead of holding this, because removing the embed can take the view with
  // it.
  if (onRemove_)
    removed = [onRemove = onRemove_, embedUuid = builderUpload_.embedUuid] { onRemove(embedUuid); };
  MediaActionContext context = MediaActionContext::of(this, context_, std::move(removed));
  context.removedMessage = QString::fromUtf8(style::kRemovedPending);
  const std::optional<QByteArray> bytes = upload_.hasBytes() ? upload_.bytes : std::nullopt;
  const QString fileName = upload_.fileName;
  const MediaSize size = size_;
  QPointer<QWidget> at(this);
  MediaOptionActions options;
  options.onResize = [at, context, size] {
    // The dialog takes the height first, then the width.
    shell::startGuarded(QStringLiteral("PendingUploadEmbed.resize"), at,
                        [context, size] { return openMediaResizeDialog(context, size.height, size.width); });
  };
  options.onCopy = [at, context, bytes, fileName] {
    shell::startGuarded(QStringLiteral("PendingUploadEmbed.copy"), at, [context, bytes, fileName] {
      // A pending upload has no source address to leave for the next paste, hence the empty third
      // argument. Without bytes the file name is copied.
      return copyMediaImage(
          context, [bytes] { return bytesAtHand(bytes); }, std::nullopt, fileName);
    });
  };
  options.onSave = [at, context, bytes, fileName] {
    shell::startGuarded(QStringLiteral("PendingUploadEmbed.save"), at, [context, bytes, fileName] {
      return saveMediaImage(
          context, [bytes] { return bytesAtHand(bytes); }, fileName);
    });
  };
  options.onRemove = [context] { removeMediaEmbed(context); };
  options.onZoom = [context, bytes, fileName] {
    // Without bytes there is nothing to enlarge and the choice does nothing.
    if (bytes) openMediaZoomPage(context, editors::EmbedImageSource{bytes, std::nullopt}, fileName);
  };
  shell::startGuarded(
      QStringLiteral("PendingUploadEmbed.options"), this,
      [at, options, readOnly = context.readOnly] { return showMediaOptionsDialog(at, options, readOnly); });
}

void PendingUploadEmbedView::openVideoMenu() {
  std::function<void()> removed;
  if (onRemove_)
    removed = [onRemove = onRemove_, embedUuid = builderUpload_.embedUuid] { onRemove(embedUuid); };
  MediaActionContext context = MediaActionContext::of(this, context_, std::move(removed));
  context.removedMessage = QString::fromUtf8(style::kRemovedPending);
  shell::startGuarded(QStringLiteral("PendingUploadEmbed.videoMenu"), this,
                      [context, fileName = upload_.fileName] { return runVideoMenu(context, fileName); });
}

}  // namespace vorlen::richtext::media_embeds
