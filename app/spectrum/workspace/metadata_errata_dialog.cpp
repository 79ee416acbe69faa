#include "spectrum/workspace/metadata_errata_dialog.h"

#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "library/edit_spectrum_dialog_state.h"
#include "richtext/description/description_style.h"
#include "richtext/description/rich_description_field.h"
#include "spectrum/document/product_holders.h"
#include "spectrum/workspace/workspace_neighbours.h"

namespace vorlen::workspace {

namespace {

constexpr int kStateWidth = 360;
constexpr int kSkeletonHeight = 180;
constexpr int kBodyMaxWidth = 620;
constexpr int kBodyMaxHeight = 520;

// The dialog's body over the product's load, its buttons switched by the state.
class MetadataErrataBody : public QWidget {
 public:
  MetadataErrataBody(state::StateContainer& container, qint64 productId, MetadataErrataSave save,
                     views::KitButton* cancel, views::KitButton* publish, views::KitButton* close)
      : container_(&container),
        productId_(productId),
        save_(std::move(save)),
        cancel_(cancel),
        publish_(publish),
        close_(close) {
    setObjectName(QStringLiteral("published-metadata-errata-body"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(container.watch(spectrum::productMindMapProvider(productId), this), &state::Subscription::changed,
            this, [this] { onState(); });
    connect(publish_, &QPushButton::clicked, this, [this] { handleSave(); });
    onState();
  }

 private:
  void replace(QWidget* content) {
    if (content_) {
      layout()->removeWidget(content_);
      content_->deleteLater();
    }
    content_ = content;
    layout()->addWidget(content_);
  }

  void onState() {
    if (!container_ || form_) return;
    const auto* value = container_->peek(spectrum::productMindMapProvider(productId_));
    const spectrum::IndexedSpectrum* loaded = value ? value->valueOrNull() : nullptr;
    if (loaded) {
      published_ = loaded->spectrum;
      title_ = new richtext::PlainTextController(published_.spectrumName, this);
      richtext::Delta document = richtext::emptyDocument();
      try {
        if (!published_.description.isEmpty())
          document = library::descriptionDocumentOf(published_.description);
      } catch (const state::StateError&) {
        // A description the editor cannot read starts empty: the errata replaces it.
      }
      storedDescription_ = document.toJsonText();
      description_ = new richtext::editor::RichTextController(document, {}, this);
      richtext::RichDescriptionFieldInputs inputs = richtext::RichDescriptionFieldInputs::metadataErrata();
      auto* notice = new views::ThemedLabel(QString::fromUtf8(richtext::description_style::kErrataNotice),
                                            views::TextRole::mutedForeground, views::TextSize::small12);
      notice->setWordWrap(true);
      inputs.notice = notice;
      inputs.titleController = title_;
      inputs.descriptionController = description_;
      form_ = new richtext::RichDescriptionField(std::move(inputs));
      form_->setMaximumSize(kBodyMaxWidth, kBodyMaxHeight);
      replace(form_);
      showButtons(true);
      return;
    }
    if (value && value->hasError()) {
      QString message = errors::AppError::from(value->error())->userMessage();
      if (message.trimmed().isEmpty()) message = QStringLiteral("未查到已发布题谱");
      auto* label = new views::ThemedLabel(message, views::TextRole::destructive, views::TextSize::body14);
      label->setObjectName(QStringLiteral("published-metadata-errata-error"));
      label->setWordWrap(true);
      label->setFixedWidth(kStateWidth);
      replace(label);
      cancel_->hide();
      publish_->hide();
      close_->show();
      return;
    }
    auto* skeleton = new views::SkeletonShape(kStateWidth, kSkeletonHeight);
    skeleton->setObjectName(QStringLiteral("published-metadata-errata-skeleton"));
    replace(skeleton);
    cancel_->hide();
    publish_->hide();
    close_->hide();
  }

  void showButtons(bool enabled) {
    cancel_->show();
    publish_->show();
    close_->hide();
    cancel_->setEnabled(enabled);
    publish_->setEnabled(enabled);
    publish_->setText(enabled ? QStringLiteral("发布勘误") : QStringLiteral("发布中..."));
  }

  void handleSave() {
    if (!form_ || busy_) return;
    const QString title = title_->text().trimmed();
    if (title.isEmpty()) {
      errors::ErrorToast::show(this, QStringLiteral("题谱标题不能为空"));
      return;
    }
    const QString description = description_->document().toJsonText();
    if (title == published_.spectrumName.trimmed() && description == storedDescription_) {
      errors::ErrorToast::show(this, QStringLiteral("没有检测到可发布的题谱信息变更"));
      return;
    }
    busy_ = true;
    showButtons(false);
    Spectrum record = buildMetadataErrataSpectrum(description, published_, published_.themeImage, title);
    run(this, save_, productId_, std::move(record));
  }

  static QCoro::Task<void> run(QPointer<MetadataErrataBody> self, MetadataErrataSave save, qint64 productId,
                               Spectrum record) {
    bool sent = false;
    try {
      QPointer<QWidget> context(self.data());
      auto saving = save(context, productId, std::move(record));
      sent = co_await std::move(saving);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("PublishedMetadataErrataDialog.handleSave"),
                             errors::ErrorDisplayMode::toast, self.data());
    }
    if (!self) co_return;
    self->busy_ = false;
    self->showButtons(true);
    if (sent) views::closeScopedDialog(self, true);
  }

  QPointer<state::StateContainer> container_;
  qint64 productId_;
  MetadataErrataSave save_;
  views::KitButton* cancel_;
  views::KitButton* publish_;
  views::KitButton* close_;
  QWidget* content_ = nullptr;
  richtext::RichDescriptionField* form_ = nullptr;
  richtext::PlainTextController* title_ = nullptr;
  richtext::editor::RichTextController* description_ = nullptr;
  Spectrum published_;
  QString storedDescription_;
  bool busy_ = false;
};

}  // namespace

Spectrum buildMetadataErrataSpectrum(const QString& description, const Spectrum& spectrum,
                                     const std::optional<QString>& cover, const QString& title) {
  Spectrum record = spectrum;
  record.spectrumName = title;
  record.description = description;
  record.themeImage = cover;
  record.nodes = spectrum.nodes;
  record.rootNodeOrder = spectrum.rootNodeOrder;
  record.problemPaths = spectrum.problemPaths ? *spectrum.problemPaths
                                              : spectrum.solutionFlows.value_or(std::vector<SolutionFlow>{});
  record.solutionFlows.reset();
  return record;
}

QCoro::Task<void> showPublishedMetadataErrataDialog(QPointer<QWidget> context,
                                                    state::StateContainer& container, qint64 productId,
                                                    MetadataErrataSave save) {
  if (!save) {
    auto neighbours = container.read(workspaceNeighboursProvider);
    save = neighbours->publishMetadataErrata;
  }
  QPointer<state::StateContainer> held(&container);
  auto showing = views::showScopedDialogAny(
      context,
      [held, productId, save]() -> QWidget* {
        if (!held) return nullptr;
        auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
        cancel->setObjectName(QStringLiteral("published-metadata-errata-cancel"));
        auto* publish = new views::KitButton(QStringLiteral("发布勘误"), views::ButtonVariant::primary);
        publish->setObjectName(QStringLiteral("published-metadata-errata-publish"));
        auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
        close->setObjectName(QStringLiteral("published-metadata-errata-close"));
        for (auto* button : {cancel, close}) {
          QObject::connect(button, &QPushButton::clicked, button,
                           [button] { views::closeScopedDialog(button, false); });
        }
        auto* body = new MetadataErrataBody(*held, productId, save, cancel, publish, close);
        auto* dialog = new views::KitDialog(QStringLiteral("修改基本信息"), body, {cancel, close, publish});
        dialog->setObjectName(QStringLiteral("published-metadata-errata-dialog"));
        return dialog;
      },
      false);
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
