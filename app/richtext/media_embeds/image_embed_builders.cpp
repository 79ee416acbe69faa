/*
 * Builds the views that draw images and videos inside rich text, and links a tap on an image to
 * its options. Each builder turns the embed's data or a media record into a source, then hands it
 * to ImageEmbedView or VideoEmbedView. An image view loads through a MediaImageBox and asks for a
 * new layout when the box settles or the stored size changes. A tap gathers an ImageActions, which
 * openImageOptions turns into the callbacks of the options dialog. The callbacks hold copies of
 * what they need, because they run long after build has returned.
 */
#include "richtext/media_embeds/image_embed_builders.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPointer>
#include <QUrl>

#include "embed_forms.h"
#include "frame/shell/guarded_action.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/video_embed_player.h"
#include "plain_text.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/media_embeds/media_dialogs.h"
#include "richtext/media_embeds/media_embed_size.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/media_operations.h"

namespace vorlen::richtext::media_embeds {

using editor::EmbedContext;
using editor::EmbedNode;
using editor::EmbedStyle;

namespace {

// Data that is not text reads as an empty source instead of failing.
QString dataText(const Json& data) {
  return data.is_string() ? toQString(data.get<std::string>()) : QString();
}

// The leaf is preferred because a resize changes its attributes in place; the node's own
// attributes serve only when there is no leaf.
const Json& currentAttributes(const EmbedNode& node) {
  return node.leaf ? node.leaf->attributes() : node.attributes;
}

// Shrinks but never enlarges, keeping the proportions: 800 by 600 in a width of 400 becomes 400 by
// 300. An available width of zero or less means no limit.
QSizeF fitWidth(QSizeF box, qreal availableWidth) {
  if (availableWidth > 0 && box.width() > availableWidth)
    return {availableWidth, box.height() * availableWidth / box.width()};
  return box;
}

using SizeReader = MediaSize (*)(const Json&);
using TapHandler = std::function<void(QWidget* view, MediaSize size)>;

// The image of an embed over its box; the box follows the embed's stored size and the image's own.
class ImageEmbedView : public QObject, public editor::EmbedView {
 public:
  ImageEmbedView(EmbedContext context, std::optional<EmbedImageSource> provider, bool unresolvedKey,
                 SizeReader sizeOf, TapHandler onTap)
      : context_(std::move(context)),
        provider_(std::move(provider)),
        unresolvedKey_(unresolvedKey),
        sizeOf_(sizeOf),
        onTap_(std::move(onTap)) {
    // Remembered from the start, so the first change signal asks for a layout only if the size
    // really differs.
    last_ = sizeOf_(currentAttributes(context_.node));
    if (context_.controller) {
      // A size applied to the embed changes its leaf in place: the box follows.
      connect(context_.controller, &editor::RichTextController::changed, this, [this] {
        const MediaSize now = sizeOf_(currentAttributes(context_.node));
        // The signal comes from the controller, not from this embed, so a change that leaves this
        // image's size alone stops here.
        if (now == last_) return;
        last_ = now;
        requestUpdate(true);
      });
    }
  }

  QSizeF size(const EmbedStyle& style, qreal availableWidth) override {
    // Read anew on each call instead of taken from last_, so a layout that runs before the change
    // handler still sees the current size.
    const MediaSize s = sizeOf_(currentAttributes(context_.node));
    const double placeholder = style::kPlaceholderExtent;
    // There is no box before createWidget, nor after the widget is destroyed. A stored width or
    // height is used even then, each falling back to the placeholder extent on its own.
    if (!box_ || box_->shown() == MediaImageBox::Shown::skeleton)
      return fitWidth({s.width.value_or(placeholder), s.height.value_or(placeholder)}, availableWidth);
    if (box_->shown() == MediaImageBox::Shown::failed) {
      QFont font = style.font;
      font.setPixelSize(style::kFailureTextSize);
      // Room for the message plus padding on both sides. It sets the width only when none is
      // stored, and never makes the box narrower than the placeholder.
      const double text =
          QFontMetrics(font).horizontalAdvance(box_->failureText()) + 2 * style::kFailureTextPadding;
      return fitWidth({s.width.value_or(std::max(text, placeholder)), s.height.value_or(placeholder)},
                      availableWidth);
    }
    // Reached once the box is neither loading nor failed, so the image's own size is there to
    // combine with the stored one.
    return containedImageBox(s, box_->image().size(), availableWidth);
  }

  QWidget* createWidget(QWidget* parent) override {
    box_ = new MediaImageBox(!unresolvedKey_, parent);
    // Queued, so the new layout is requested from the event loop and not from inside the box's own
    // signal, even if the box settles while createWidget is still running.
    connect(
        box_, &MediaImageBox::settled, this, [this] { requestUpdate(true); }, Qt::QueuedConnection);
    connect(box_, &MediaImageBox::tapped, this, [this] {
      // The size is read at the moment of the tap, so a resize made since the view was built
      // reaches the dialog.
      if (onTap_) onTap_(box_, sizeOf_(currentAttributes(context_.node)));
    });
    // Comes after the connections so that no signal raised during loading is missed. A key that
    // could not be resolved has nothing to load.
    if (!unresolvedKey_) box_->load(provider_);
    return box_;
  }

 private:
  EmbedContext context_;
  std::optional<EmbedImageSource> provider_;
  bool unresolvedKey_;
  SizeReader sizeOf_;
  TapHandler onTap_;
  MediaSize last_;
  // The widget is created under a parent that can delete it before this view goes, and the pointer
  // then turns null, which size() checks.
  QPointer<MediaImageBox> box_;
};

// What differs between a stored image and a media record's image, so that both share
// openImageOptions. An unset copiedSource means there is no source text to hand to the copy
// operation.
struct ImageActions {
  LoadBytes loadBytes;
  std::optional<QString> copiedSource;
  QString saveName;
  std::optional<EmbedImageSource> zoom;
  QString sourceText;
};

// The options of a tapped image over the operations, each guarded at the boundary.
void openImageOptions(QWidget* view, const MediaActionContext& context, MediaSize size,
                      ImageActions actions) {
  // The view can be rebuilt while the dialog is open, so the callbacks below hold a guarded
  // pointer instead of the raw one.
  QPointer<QWidget> at(view);
  MediaOptionActions options;
  options.onResize = [at, context, size] {
    // Height goes before width in this call, the reverse of the order used for sizes elsewhere
    // here.
    shell::startGuarded(QStringLiteral("ImageEmbed.resize"), at,
                        [context, size] { return openMediaResizeDialog(context, size.height, size.width); });
  };
  options.onCopy = [at, context, actions] {
    shell::startGuarded(QStringLiteral("ImageEmbed.copy"), at, [context, actions] {
      return copyMediaImage(context, actions.loadBytes, actions.copiedSource, std::nullopt);
    });
  };
  // Removes at once: showMediaOptionsDialog asks for confirmation before it runs this callback.
  options.onRemove = [context] { removeMediaEmbed(context); };
  options.onSave = [at, context, actions] {
    shell::startGuarded(QStringLiteral("ImageEmbed.save"), at, [context, actions] {
      return saveMediaImage(context, actions.loadBytes, actions.saveName);
    });
  };
  options.onZoom = [context, actions] { openMediaZoomPage(context, actions.zoom, actions.sourceText); };
  shell::startGuarded(QStringLiteral("ImageEmbed.options"), view, [at, options, readOnly = context.readOnly] {
    return showMediaOptionsDialog(at, options, readOnly);
  });
}

// An EmbedImageSource holds either raw bytes, in its first member, or a network provider, in its
// second; this fills the second.
EmbedImageSource networkSource(const QString& address) {
  return EmbedImageSource{std::nullopt, imageProviderForUrl(address)};
}

// A video block over the embed's box: the width of the text at 16:9, the placeholder at its height.
class VideoEmbedView : public editor::EmbedView {
 public:
  // Only network addresses play: a local file named by the content is never opened.
  explicit VideoEmbedView(std::optional<QString> address) {
    if (!address) return;
    const QUrl url(address->trimmed());
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
      address_ = address->trimmed();
  }

  QSizeF size(const EmbedStyle&, qreal availableWidth) override {
    // At least one pixel, so that an editor not yet laid out does not produce an empty or negative
    // box. At 16:9, a width of 640 gives a height of 360.
    const qreal width = std::max<qreal>(1, availableWidth);
    if (!address_) return {width, qreal(style::kVideoPlaceholderHeight)};
    return {width, width / style::kVideoAspect};
  }

  QWidget* createWidget(QWidget* parent) override {
    if (!address_) {
      auto* placeholder = new media::AppVideoPlaceholder(media::AppVideoPlaceholderMode::neutral,
                                                         QString::fromUtf8(style::kVideoAddressUnavailable),
                                                         true, true, parent);
      placeholder->setObjectName(QStringLiteral("media-video-unavailable"));
      return placeholder;
    }
    return new media::VideoEmbedPlayer(*address_, parent);
  }

 private:
  std::optional<QString> address_;
};

QString mediaPlainText(bool image) {
  return image ? QStringLiteral("[图片]") : QStringLiteral("[视频]");
}

}  // namespace

QString imageEmbedSourceOf(const EmbedNode& node) {
  const QString source = dataText(node.data);
  if (source.startsWith(QLatin1String("data:"))) {
    // The comma is searched from the marker on, so an earlier comma in the address is not mistaken
    // for the start of the payload. "data:image/png;base64,AAAA" gives "AAAA".
    const qsizetype marker = source.indexOf(QLatin1String("base64,"));
    if (marker >= 0) return source.mid(source.indexOf(QLatin1Char(','), marker) + 1);
  }
  return source;
}

ImageEmbedBuilder::ImageEmbedBuilder(ImageProviderResolver resolver,
                                     std::function<void(const QString&)> onRemoved)
    : resolver_(std::move(resolver)), onRemoved_(std::move(onRemoved)) {}

QString ImageEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kImage);
}

std::unique_ptr<editor::EmbedView> ImageEmbedBuilder::build(const EmbedContext& context) const {
  const QString source = imageEmbedSourceOf(context.node);
  // The resolver may be unset, and its answer comes before the source's own form: an http address
  // is used directly only when the resolver gives nothing.
  const std::optional<ImageSource> resolved = resolver_ ? resolver_(source) : std::nullopt;
  const bool unresolvedKey = !resolved && source.startsWith(QLatin1String("cos://"));
  std::optional<EmbedImageSource> provider;
  if (resolved) {
    provider = EmbedImageSource{std::nullopt, *resolved};
  } else if (source.startsWith(QLatin1String("http"))) {
    provider = networkSource(source);
  } else if (!unresolvedKey) {
    provider = EmbedImageSource{QByteArray::fromBase64(source.toLatin1()), std::nullopt};
  }
  // The callback gets the data as stored, not the shortened source, so a "data:" image is reported
  // by its whole address. Without onRemoved it stays empty.
  std::function<void()> removed;
  if (onRemoved_)
    removed = [onRemoved = onRemoved_, original = dataText(context.node.data)] { onRemoved(original); };
  // Captures values only and nothing of the builder, so a tap works however long the view lives.
  TapHandler onTap = [context, provider, source, removed](QWidget* view, MediaSize size) {
    ImageActions actions;
    actions.loadBytes = [provider] { return loadImageProviderBytes(provider); };
    // A source that isAppMediaSource recognises is not passed on for copying; the bytes still are.
    if (!isAppMediaSource(source)) actions.copiedSource = source;
    actions.saveName = saveNameFromSource(source, QDateTime::currentMSecsSinceEpoch());
    actions.zoom = provider;
    actions.sourceText = source;
    openImageOptions(view, MediaActionContext::of(view, context, removed), size, std::move(actions));
  };
  return std::make_unique<ImageEmbedView>(context, provider, unresolvedKey, &imageEmbedSize,
                                          std::move(onTap));
}

QString ImageEmbedBuilder::plainText(const EmbedNode&) const {
  return mediaPlainText(true);
}

LocalMediaImageEmbedBuilder::LocalMediaImageEmbedBuilder(MediaRecord record,
                                                         std::function<void(const QString&)> onRemoved)
    : record_(std::move(record)), onRemoved_(std::move(onRemoved)) {}

std::unique_ptr<editor::EmbedView> LocalMediaImageEmbedBuilder::build(const EmbedContext& context) const {
  const QString address = record_.stringUrl.value_or(QString());
  const EmbedImageSource provider = networkSource(address);
  std::function<void()> removed;
  // Reports the record's key, unlike ImageEmbedBuilder, which reports the stored data.
  if (onRemoved_) removed = [onRemoved = onRemoved_, key = record_.stringUuidKey] { onRemoved(key); };
  TapHandler onTap = [context, provider, address, removed](QWidget* view, MediaSize size) {
    ImageActions actions;
    // Downloads by address at the time of the action instead of reading through the provider. The
    // address is also always passed on as the copied source.
    actions.loadBytes = [address] { return downloadImageBytes(address); };
    actions.copiedSource = address;
    actions.saveName = saveNameFromSource(address, QDateTime::currentMSecsSinceEpoch());
    actions.zoom = provider;
    actions.sourceText = address;
    openImageOptions(view, MediaActionContext::of(view, context, removed), size, std::move(actions));
  };
  // A record carries an address and no key to resolve, so the box always loads. The size is read
  // by recordImageSize instead of imageEmbedSize.
  return std::make_unique<ImageEmbedView>(context, provider, false, &recordImageSize, std::move(onTap));
}

QString LocalMediaImageEmbedBuilder::plainText(const EmbedNode&) const {
  return mediaPlainText(true);
}

LocalMediaVideoEmbedBuilder::LocalMediaVideoEmbedBuilder(std::optional<qint64> spectrumId, MediaRecord record)
    : spectrumId_(spectrumId), record_(std::move(record)) {}

std::unique_ptr<editor::EmbedView> LocalMediaVideoEmbedBuilder::build(const EmbedContext&) const {
  // A missing address and one of blanks alone are treated alike, and the view shows its
  // placeholder. The embed's own data is not consulted.
  const QString address = record_.stringUrl.value_or(QString()).trimmed();
  return std::make_unique<VideoEmbedView>(address.isEmpty() ? std::nullopt : std::optional(address));
}

QString LocalMediaVideoEmbedBuilder::plainText(const EmbedNode&) const {
  return mediaPlainText(false);
}

VideoBlockEmbedBuilder::VideoBlockEmbedBuilder(std::function<QString(const QString&)> resolver)
    : resolver_(std::move(resolver)) {}

QString VideoBlockEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kVideo);
}

std::unique_ptr<editor::EmbedView> VideoBlockEmbedBuilder::build(const EmbedContext& context) const {
  // Without a resolver the stored source is used as it is. A resolved address still has to pass
  // the checks in the VideoEmbedView constructor.
  const QString source = dataText(context.node.data);
  // The block itself says when the address is empty.
  return std::make_unique<VideoEmbedView>(resolver_ ? resolver_(source) : source);
}

QString VideoBlockEmbedBuilder::plainText(const EmbedNode&) const {
  return mediaPlainText(false);
}

}  // namespace vorlen::richtext::media_embeds
