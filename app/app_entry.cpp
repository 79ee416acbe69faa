/*
 * Assembles the running application out of its subsystems. startApp creates one AppRuntime and
 * hands runStartup a set of callbacks; as these run, they fill the runtime's members in turn:
 * account and client, streams, image loader, root container, and finally the view. Later callbacks
 * use what earlier ones stored, so their order matters. The second half builds the customization
 * for the root view, which swaps page builders into the route table by name, feeds the route
 * guards and ties the router to account and version changes. Pages receive raw pointers to the
 * container and the account context, both owned by the runtime.
 */
#include "app_entry.h"

#include "account_runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "account/account_context.h"
#include "account/account_holders.h"
#include "account/app_user_gate.h"
#include "account/auth_gate.h"
#include "account/first_use_manifesto.h"
#include "account/pages/bind_phone_page.h"
#include "account/pages/me_panel.h"
#include "account/pages/phone_auth_page.h"
#include "account/pages/pick_user_type_page.h"
#include "account/pages/settings_page.h"
#include "account/password_cache_guard.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "admin/admin_pages.h"
#include "admin/admin_shell.h"
#include "client_errors.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/config/app_config_loader.h"
#include "frame/crash/crash_reporter.h"
#include "frame/errors/app_error.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/helpers/app_log.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/signed_home_page.h"
#include "frame/prefs/settings_preferences.h"
#include "frame/router/app_routes.h"
#include "frame/router/route_error_page.h"
#include "frame/router/route_extras.h"
#include "frame/startup/error_hooks.h"
#include "frame/theme/app_theme.h"
#include "frame/version_gate/version_gate_holders.h"
#include "frame/version_gate/version_gate_views.h"
#include "frame/wiring/app_client.h"
#include "frame/wiring/preferences_theme_store.h"
#include "frame/wiring/root_container_wiring.h"
#include "frame/wiring/root_view_host.h"
#include "frame/wiring/session_stream_auth.h"
#include "guest_demo/guest_demo_route.h"
#include "guest_demo/guest_demo_snapshot_provider.h"
#include "learning/learning_page_view.h"
#include "library/product_search_page.h"
#include "media/network_image_loader.h"
#include "media/player/video_engine.h"
#include "media/views/media_installation.h"
#include "method_stream_client.h"
#include "method_stream_failure.h"
#include "node/edit_page/nested_node_edit.h"
#include "node/editor/problem_editor_page.h"
#include "node/sessions/pending_media_port.h"
#include "node/sessions/session_drafts_port.h"
#include "payments/payment_hooks.h"
#include "payments/recharge_recovery.h"
#include "presentation/mode/presentation_page.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/todo/todo_viewer_binding.h"
#include "richtext/error_sink.h"
#include "richtext/media_embeds/media_embeds_installation.h"
#include "richtext/media_sources.h"
#include "secure_store.h"
#include "session_manager.h"
#include "social/feedback_center_page.h"
#include "social/feedback_detail_page.h"
#include "social/friend_requests_page.h"
#include "social/help_topics.h"
#include "social/messages_page.h"
#include "social/product_introduction.h"
#include "social/report_center_page.h"
#include "social/report_submit_page.h"
#include "spectrum/workspace/child_node_panel.h"
#include "spectrum/workspace/command_palette.h"
#include "spectrum/workspace/home_spectra_tab.h"
#include "spectrum/workspace/mindmap_route_scope.h"
#include "spectrum/workspace/published_preview_page.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "teacher/access_request_page.h"
#include "teacher/data/data_detail_routes.h"
#include "teacher/data/data_tab_page.h"
#include "teacher/data/student_detail_pages.h"
#include "teacher/grant_refusal.h"
#include "teacher/grant_refusal_prompts.h"
#include "teacher/seat_grant_page.h"
#include "tex/tex.h"

namespace vorlen {

namespace {

// Preference key under which the accepted version is looked up; with a different text, acceptances
// already stored would no longer be found.
constexpr char kAcceptedAgreementVersionKey[] = "accepted_agreement_version";

// The workspace's neighbours, with those built so far in place of their defaults.
state::Override workspaceNeighboursOverride() {
  workspace::WorkspaceNeighbours neighbours = workspace::defaultWorkspaceNeighbours();
  // Starts from the defaults and replaces a single entry, so the other neighbours keep their
  // default behaviour.
  neighbours.activateAuthorSubscription = &payments::activateAuthorSubscriptionFrom;
  return workspace::workspaceNeighboursProvider.overrideWithValue(
      std::make_shared<const workspace::WorkspaceNeighbours>(std::move(neighbours)));
}

// Both objects are made on the first call and shared afterwards. That call has to come after the
// application object exists, since it becomes the network manager's parent.
HttpRemoteConfigFetcher& networkConfigFetcher() {
  // Owned by the application object, so it goes before Qt shuts down.
  static auto* network = new QNetworkAccessManager(QCoreApplication::instance());
  static HttpRemoteConfigFetcher remote(network);
  return remote;
}

// Coroutines that take what they use by value: the functions that start them may be gone before they end.
QCoro::Task<void> initializeSession(AppClient* client) {
  // Both the session and the ApiClient belong to the AppClient, which therefore has to stay alive
  // until the await finishes.
  co_await client->session().initialize(client->client());
}

// Wraps an immediate answer in a task, the form in which the crash upload is given its agreement
// check.
QCoro::Task<bool> isAcceptedAsTask(const AppRuntime* runtime, QString version) {
  co_return runtime->isAcceptedAgreementVersion(version);
}

QCoro::Task<void> reportCrashBatch(ApiClient* client, std::vector<CrashLog> logs) {
  co_await client->endpoints().telemetry.reportCrashBatch(std::move(logs));
}

// Nobody awaits this task, so an exception leaving it would go unnoticed. Each failure is
// therefore caught here, logged, passed to the error hooks and handed to the stopped callback as
// text.
QCoro::Task<void> runStartupReportingFailure(StartupServices services,
                                             std::function<void(const QString&)> stopped) {
  try {
    co_await runStartup(std::move(services));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    qCritical().noquote() << QStringLiteral("Start-up stopped: ") + errorText(error);
    ErrorHooks::reportUncaughtError(error);
    // The callback is optional; without one the failure shows up in the log and the error hooks
    // only.
    if (stopped) stopped(errorText(error));
  }
}

}  // namespace

// Only keeps the options. The client, container and views are made later, by the callbacks of
// startupServices.
AppRuntime::AppRuntime(AppRuntimeOptions options) : options_(std::move(options)) {}

AppRuntime::~AppRuntime() {
  // The views go first: they watch the containers and the session.
  delete rootView_.data();
  // The rest goes in reverse order of creation. The container was given pointers to the client and
  // the streams, the streams use streamAuth_, and that in turn was built on the client, so the
  // client goes last.
  root_.reset();
  images_.reset();
  streams_.reset();
  streamAuth_.reset();
  client_.reset();
}

// Hands out the same object on each call, which matters because its address is passed on to the
// account context, the theme store and several providers.
Preferences& AppRuntime::preferences() const {
  if (options_.preferences) return *options_.preferences;
  // Made on first use, so the settings at the default path are not opened when the options bring
  // their own preferences.
  if (!ownPreferences_) {
    ownPreferences_ = std::make_unique<SettingsPreferences>(defaultPreferencesPath());
  }
  return *ownPreferences_;
}

// Acceptance is an exact text match: with "1.0" stored, asking for "1.1" gives false. Nothing
// stored and a failed read also give false, so doubt counts as not accepted.
bool AppRuntime::isAcceptedAgreementVersion(const QString& version) const {
  try {
    const std::optional<QString> accepted =
        preferences().getString(QString::fromLatin1(kAcceptedAgreementVersionKey));
    return accepted && *accepted == version;
  } catch (...) {
    appLog(QStringLiteral("获取协议同意版本失败: ") + errorText(std::current_exception()));
    return false;
  }
}

// Returns callbacks that do most of the work later. createApiClient has to run before
// setMediaBaseUrl and createRootContainer, and createRootContainer before showRootView, since each
// relies on members set by the one before. They capture this, so the runtime has to outlive
// start-up.
StartupServices AppRuntime::startupServices(QWidget* host) {
  StartupServices s;
  // Resolved once, so the error hooks and the later upload of crash logs work on the same
  // reporter.
  CrashReporter* reporter = options_.crashReporter ? options_.crashReporter : &CrashReporter::instance();
  s.installErrorHooks = [reporter] {
    ErrorHooks::install([reporter](const QString& error, const std::optional<QString>& trace) {
      reporter->recordError(error, trace);
    });
  };
  AssetBundle* assets = options_.assets ? options_.assets : &rootAssetBundle();
  // A config file given in the options stands in for the bundled config asset. The wrapping bundle
  // is kept in a member because the loads run after this function has returned.
  if (options_.configFile) {
    configAssets_ = std::make_unique<FileOverrideAssetBundle>(
        *assets, QString::fromLatin1(kAppConfigAssetKey), *options_.configFile);
    assets = configAssets_.get();
  }
  RemoteConfigFetcher* remote = options_.remoteConfig ? options_.remoteConfig : &networkConfigFetcher();
  // Shared by the two load callbacks and by the reload function placed in the container, so it
  // lives as long as the last of them.
  auto loader = std::make_shared<AppConfigLoader>(*assets, *remote);
  s.initVideoEngine = [] { media::initVideoEngine(); };
  s.loadLocalAppConfig = [loader] { return loader->loadLocalAppConfig(); };
  s.loadMergedAppConfig = [loader] { return loader->loadMergedAppConfig(); };

  s.createApiClient = [this](const QString& serverUrl) {
    // The remembered passwords' store comes first: the client's password-cache guard works on it.
    account_ = std::make_unique<AccountRuntime>();
    // The options carry a factory rather than a store; the same factory is also passed to the
    // client below, which can make its own store from it.
    account_->passwords =
        options_.secureStore ? options_.secureStore() : std::make_unique<KeychainSecureStore>();
    ApiClientOptions options;
    options.secureStore = options_.secureStore;
    // The default guard tasks receive raw pointers to the preferences and the password store, so
    // both have to exist before this point.
    options.guardTasks = options_.guardTasks
                             ? options_.guardTasks()
                             : account::passwordCacheGuardTasks(&preferences(), account_->passwords.get());
    client_ = vorlen::createApiClient(serverUrl, std::move(options));
    // Streams are authorised through the client's ApiClient and use its server address, hence the
    // order client, authorisation, stream client.
    streamAuth_ = std::make_unique<SessionStreamAuth>(client_->client());
    streams_ = std::make_unique<MethodStreamClient>(client_->client().serverAddress(), streamAuth_.get());
    // Turns a refused opening of a stream into a call failure through the mapper, in place of the
    // stream client's own handling.
    streams_->setOpenFailureMapper(&callFailureOfRefusedOpen);
  };
  // Besides the address, this installs the process-wide media, formula and dialog hooks. They are
  // in place before the root view is built, so pages find them ready.
  s.setMediaBaseUrl = [this](const QString& serverUrl) {
    richtext::setMediaBaseUrl(serverUrl);
    // What the rich-text readers absorb goes to the shared error reporting, shown to nobody.
    richtext::setSilentErrorSink([](const QString& label, const QString& message) {
      // The sink brings only text, while the error reporting takes an exception, so the message is
      // wrapped in a runtime_error. There is no widget to show it on, hence the null context.
      errors::reportAppError(std::make_exception_ptr(std::runtime_error(message.toStdString())), std::nullopt,
                             label, errors::ErrorDisplayMode::silent, nullptr);
    });
    // One loader serves both the media views and the rich-text embeds, which hold a raw pointer to
    // it; the runtime owns it and its files go below the platform's cache folder.
    images_ = std::make_unique<media::NetworkImageLoader>(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images"));
    media::installMediaViews(images_.get());
    richtext::media_embeds::installMediaEmbeds(images_.get());
    formula::installFormulaAndSymbolInputs();
    workspace::installChildNodeSection();
    social::installHelpTopicDialog();
  };
  // Gathers what the providers need from outside as overrides, then builds the container. It
  // dereferences client_ and account_, so createApiClient must have run.
  s.createRootContainer = [this, loader](const AppConfig& config) {
    // Signed object-store addresses count as app media, so read-only views never copy them out.
    richtext::setObjectStorageHostSuffix(config.objectStorageHostSuffix.value_or(QString()));
    app_state::ServerAccess access{&client_->client(), &client_->session(), streams_.get()};
    // Lets the running application load the merged config again through the loader used at
    // start-up.
    app_state::ConfigReload reload = [loader] { return loader->loadMergedAppConfig(); };
    // The preferences appear here by address in more than one override, so theme and workspace
    // settings end up in the same store.
    std::vector<state::Override> extra{
        theme::themeSettingsStoreProvider.overrideWithValue(
            std::make_shared<PreferencesThemeStore>(&preferences())),
        app_state::serverAccessProvider.overrideWithValue(access),
        app_state::appConfigSourceProvider.overrideWithValue(config),
        app_state::configReloadProvider.overrideWithValue(reload),
        feature_holders::workspacePreferencesProvider.overrideWithValue(&preferences()),
        node_sessions::stackDraftSessionsOverride(),
        node_sessions::pendingMediaStoreOverride()};
    // The gate and the user state come before the context, which carries pointers to both.
    account_->gate = std::make_unique<account::AuthGate>(&client_->client(), &client_->session());
    account_->user = std::make_unique<account::UserState>(&client_->client(), &client_->session());
    // The context lives inside the heap-allocated account_, so its address stays valid for the
    // overrides below and for the pages that capture it later.
    account_->context = account::AccountContext{.client = &client_->client(),
                                                .session = &client_->session(),
                                                .preferences = &preferences(),
                                                .secureStore = account_->passwords.get(),
                                                .config = config,
                                                .gate = account_->gate.get(),
                                                .user = account_->user.get(),
                                                .pendingSetup = &account_->pending};
    for (auto& o : account::accountRootOverrides(&account_->context)) extra.push_back(std::move(o));
    for (auto& o : payments::paymentRootOverrides()) extra.push_back(std::move(o));
    extra.push_back(workspaceNeighboursOverride());
    // The guest demo keeps a visitor's progress in the run's own preferences.
    extra.push_back(guestDemoPreferencesProvider.overrideWithValue(&preferences()));
    // A seat or approval refused for want of credits or teacher pro prompts for them.
    teacher::setGrantRefusalHandler(&teacher::promptForGrantRefusal);
    // Overrides from the options are appended after all those built here.
    for (const auto& o : options_.rootOverrides) extra.push_back(o);
    root_ = createRootContainerHolder(config, client_->client(), std::move(extra));
  };
  s.authSessionManagerTypeName = [] { return QStringLiteral("SessionManager"); };
  // Start-up runs across awaits, so the host widget may be destroyed meanwhile; the guarded
  // pointer then reads null and showing the view becomes a no-op.
  QPointer<QWidget> view(host);
  s.showRootView = [this, view] {
    if (!view) return;
    // Text and Chinese inside formulas are set in the app's own font.
    const theme::TextStyle body = theme::themeFor({}, theme::Brightness::light).typography.body;
    QStringList families = body.fallback;
    // The theme's own family goes in front of its fallbacks: family A with fallbacks B and C gives
    // A, B, C.
    if (body.family) families.prepend(*body.family);
    tex::setTextFontFamilies(families);
    // So does every widget before it joins the themed view (text is measured then too) and Qt's own:
    // Chinese in the default family fell back to the Japanese face of the CJK font, loaded besides ours.
    QFont appFont = QApplication::font();
    // Only the families change; size and weight stay those of the current application font. This
    // is set before the root view is made, so its widgets start out with it.
    appFont.setFamilies(families);
    QApplication::setFont(appFont);
    QWidget* root = createRootView(*this, options_.platformRouteName);
    // A host that already has a layout keeps it, margins included.
    if (!view->layout()) {
      auto* layout = new QVBoxLayout(view);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    view->layout()->addWidget(root);
    // Remembered so that the destructor can delete the view ahead of the container it watches.
    rootView_ = root;
    view->show();
    // The requested location goes through the guards like any navigation.
    if (options_.openLocation) {
      // The location is ignored when the root is not a RootViewHost or has no router yet.
      if (auto* host = qobject_cast<RootViewHost*>(root); host && host->router()) {
        host->router()->go(*options_.openLocation);
      }
    }
  };
  // Calls a free coroutine instead of being one: a lambda's captures live in the lambda object and
  // could be gone when the coroutine resumes, while parameters are copied into its frame.
  s.initAuthSession = [this] { return initializeSession(client_.get()); };
  s.uploadCrashLogs = [this, reporter](const AppConfig& config) {
    // The bound callables keep the plain pointers and pass them by value to the coroutines. The
    // agreement check goes along with the batch sender, so the reporter can ask before it uploads.
    return reporter->uploadPending(config, std::bind_front(&isAcceptedAsTask, this),
                                   std::bind_front(&reportCrashBatch, &client_->client()));
  };
  return s;
}

namespace {

// Walks the route tree and replaces the builder of each route with this name, at whatever depth. A
// name that matches nothing changes nothing and raises no error, so a misspelt name leaves the
// existing page in place.
void replacePage(std::vector<router::Route>& routes, const QString& name, router::PageBuilder builder) {
  for (auto& route : routes) {
    if (route.name == name) route.builder = builder;
    replacePage(route.children, name, builder);
  }
}

// The me panel's dialogs that other subsystems bring.
account::MePanelHooks mePanelHooks() {
  account::MePanelHooks hooks;
  // A coroutine lambda without captures, so nothing it uses can vanish while it is suspended; its
  // arguments are copied into the frame.
  hooks.tutorial = [](QWidget* context, QString title, QString body, QString topicKey) -> QCoro::Task<void> {
    // Body goes before title here, the reverse of the hook's own order. Both are QString, so the
    // compiler would not notice a mix-up.
    co_await social::showHelpTopicDialog(context, body, title, topicKey);
  };
  hooks.productIntroduction = [] { return social::createProductIntroduction(); };
  payments::addMePanelPaymentHooks(hooks);
  return hooks;
}

// The feedback and report pages.
void replaceSocialPages(router::RouterConfig& config, state::StateContainer* c) {
  // The builders capture the container by pointer. The runtime deletes the view before the
  // container, so the pointer holds for as long as pages are built.
  replacePage(config.routes, QStringLiteral("feedbackCenter"),
              [c](const router::RouterState&) -> QWidget* { return new social::FeedbackCenterPage(*c); });
  replacePage(config.routes, QStringLiteral("feedbackDetail"),
              [c](const router::RouterState& state) -> QWidget* {
                const auto caseId = state.pathParameter(QStringLiteral("caseId"));
                // An id of blanks alone is refused as well. Trimming serves the test only; the
                // page gets the id as it stood in the path.
                if (!caseId || caseId->trimmed().isEmpty()) {
                  return new router::RouteErrorPage(
                      router::invalidParameterMessage(QStringLiteral("caseId"), caseId));
                }
                return new social::FeedbackDetailPage(*c, *caseId);
              });
  replacePage(config.routes, QStringLiteral("reportCenter"),
              [c](const router::RouterState&) -> QWidget* { return new social::ReportCenterPage(*c); });
  replacePage(
      config.routes, QStringLiteral("reportSubmit"), [c](const router::RouterState& state) -> QWidget* {
        // The report target travels in the query part of the address, not in the path.
        return new social::ReportSubmitPage(*c, social::parseReportTarget(state.uri.queryParameters()));
      });
}

// The data pages behind the data tab.
void replaceDataPages(router::RouterConfig& config, state::StateContainer* c) {
  using router::integerPathParameter;
  replacePage(
      config.routes, QStringLiteral("authorDataDetail"), [c](const router::RouterState& state) -> QWidget* {
        const QString name = QStringLiteral("spectrumProductId");
        // A path value that is not an integer gives no id, and the error page then names the
        // parameter and the text received.
        const auto id = integerPathParameter(state, name);
        if (!id)
          return new router::RouteErrorPage(router::invalidParameterMessage(name, state.pathParameter(name)));
        return new teacher::AuthorDataDetailRoute(*c, *id);
      });
  replacePage(config.routes, QStringLiteral("authorSpectrumStudentDetail"),
              [c](const router::RouterState& state) -> QWidget* {
                // Both ids are checked before the page is built, because the construction below
                // dereferences them without asking again. The first bad one decides which
                // parameter the error page names.
                for (const char* key : {"spectrumProductId", "learningSpectrumId"}) {
                  const QString name = QString::fromLatin1(key);
                  if (!integerPathParameter(state, name))
                    return new router::RouteErrorPage(
                        router::invalidParameterMessage(name, state.pathParameter(name)));
                }
                return new teacher::TeacherStudentSpectrumDetailPage(
                    *c, *integerPathParameter(state, QStringLiteral("spectrumProductId")),
                    *integerPathParameter(state, QStringLiteral("learningSpectrumId")),
                    state.queryParameter(QStringLiteral("displayName")));
              });
  replacePage(
      config.routes, QStringLiteral("studentDataDetail"), [c](const router::RouterState& state) -> QWidget* {
        const QString name = QStringLiteral("accessId");
        const auto id = integerPathParameter(state, name);
        if (!id)
          return new router::RouteErrorPage(router::invalidParameterMessage(name, state.pathParameter(name)));
        return new teacher::StudentDataDetailRoute(*c, *id);
      });
}

// The pages and guard inputs of the subsystems above the frame.
RootViewCustomization featureCustomization(account::AccountContext* account) {
  // The account pointer is captured by value in callbacks that run long after this function
  // returns, so it has to point at the runtime's own context.
  RootViewCustomization c;
  c.routes = [account](router::RouterConfig& config, state::StateContainer& container) {
    // Builders outlive this callback. They capture this pointer by value, where capturing the
    // reference parameter would tie them to a name that ends with the call.
    state::StateContainer* c = &container;
    learning::installLearningPage();
    replacePage(config.routes, QStringLiteral("phoneAuth"), [account](const router::RouterState& state) {
      return account::buildPhoneAuthPage(account, state);
    });
    replacePage(config.routes, QStringLiteral("bindPhone"), [account](const router::RouterState& state) {
      return account::buildBindPhonePage(account, state);
    });
    replacePage(config.routes, QStringLiteral("pickUserType"),
                [account, c](const router::RouterState& state) {
                  return account::buildPickUserTypePage(account, *c, state);
                });
    // The home page gets its tabs and dialogs as services, so the hub itself need not know the
    // teacher, workspace or social pages.
    replacePage(config.routes, QStringLiteral("home"), [c, account](const router::RouterState&) -> QWidget* {
      hub::HomeServices services;
      services.showFirstUseManifesto = [](QWidget* context, const User& user) {
        account::showFirstUseManifestoOnce(context, user);
      };
      services.openAccountMenu = [account](QWidget* button) {
        account::openMePanel(button, account, mePanelHooks());
      };
      services.tabPage = [c, account](int index) -> QWidget* {
        auto openAccount = [account](QWidget* button) {
          account::openMePanel(button, account, mePanelHooks());
        };
        // Positions 0, 1 and 2 have their own pages; another index, such as 3, falls through to
        // the hub's default page. The order has to match the tabs of the hub.
        if (index == 0) return new teacher::DataTabPage(*c, openAccount);
        if (index == 1) return new workspace::HomeSpectraTab(*c, openAccount);
        if (index == 2) return new social::MessagesPage(*c, openAccount);
        return hub::defaultHomeTabPage(*c, index, openAccount);
      };
      // The gate wraps the whole home page, so it decides from the account what stands in front of
      // it.
      return new account::AppUserGate(account, new hub::SignedHomePage(*c, std::move(services)));
    });
    replacePage(config.routes, QStringLiteral("mindmapEdit"), [c](const router::RouterState& state) {
      return workspace::buildMindmapEditorPage(*c, state);
    });
    replacePage(config.routes, QStringLiteral("mindmapErrata"), [c](const router::RouterState& state) {
      return workspace::buildMindmapErrataPage(*c, state);
    });
    replacePage(config.routes, QStringLiteral("presentation"),
                [c](const router::RouterState& state) -> QWidget* {
                  const auto id = router::integerPathParameter(state, QStringLiteral("spectrumId"));
                  // Without an integer spectrum id there is nothing to present, so the error page
                  // takes its place.
                  if (!id) {
                    return new router::RouteErrorPage(router::invalidParameterMessage(
                        QStringLiteral("spectrumId"), state.pathParameter(QStringLiteral("spectrumId"))));
                  }
                  return new presentation::PresentationPage(*c, *id);
                });
    replacePage(config.routes, QStringLiteral("previewMindmap"), [c](const router::RouterState& state) {
      return workspace::buildPublishedSpectrumPreviewPage(*c, state);
    });
    replacePage(config.routes, QStringLiteral("settings"),
                [account, c](const router::RouterState&) { return account::buildSettingsPage(account, *c); });
    replacePage(config.routes, QStringLiteral("updateRequired"), [c](const router::RouterState&) -> QWidget* {
      return new version_gate::UpdateRequiredPage(*c);
    });
    replacePage(config.routes, QStringLiteral("balanceTransactions"),
                payments::balanceTransactionsPage(container));
    replacePage(config.routes, QStringLiteral("balanceTransactionExport"),
                payments::balanceTransactionExportPage(container));
    replacePage(config.routes, QStringLiteral("inviteCodeManagement"),
                payments::inviteCodeManagementPage(container));
    replacePage(config.routes, QStringLiteral("friendRequests"),
                [c](const router::RouterState&) -> QWidget* { return new social::FriendRequestsPage(*c); });
    replacePage(
        config.routes, QStringLiteral("accessRequestManagement"),
        [c](const router::RouterState&) -> QWidget* { return new teacher::AccessRequestManagementPage(*c); });
    replacePage(config.routes, QStringLiteral("seatGrantManagement"),
                [c](const router::RouterState& state) -> QWidget* {
                  // The extra is null when the page is opened without one, or with one of another
                  // type; a default-constructed extra then stands in.
                  const auto* extra = state.extraAs<router::SeatGrantRouteExtra>();
                  return new teacher::SeatGrantManagementPage(*c,
                                                              extra ? *extra : router::SeatGrantRouteExtra{});
                });
    replacePage(config.routes, QStringLiteral("searchSpectrumProduct"),
                [c](const router::RouterState&) -> QWidget* { return new library::ProductSearchPage(*c); });
    replaceSocialPages(config, c);
    replaceDataPages(config, c);
    replacePage(config.routes, QStringLiteral("guestDemo"), guest_demo::guestDemoPageBuilder(container));
    replacePage(config.routes, QStringLiteral("questionEditor"), [c](const router::RouterState& state) {
      // The editor is handed the function that opens referenced nodes, which spares it a
      // dependency on the nested edit page.
      return node_editor::buildProblemEditorPage(*c, state, node_edit::openReferencedNodePreview);
    });
    // The admin pages come as pairs of name and builder and go through the same replacement by
    // name.
    for (auto& [name, builder] : admin::adminPageBuilders(container))
      replacePage(config.routes, name, builder);
    // Only the top level of the table is searched, so a shell nested inside another route would
    // keep its own frame. The frame is built around the page, and the route state decides whether
    // the header shows.
    for (auto& route : config.routes) {
      if (!route.isShell()) continue;
      route.frame = [c](const router::RouterState& state, QWidget* page) -> QWidget* {
        return new admin::AdminShell(*c, page, router::adminShowsHeader(state));
      };
    }
  };
  c.guardInputs = [account](router::GuardInputs& inputs, state::StateContainer& container) {
    // This assignment overwrites the whole structure, so the version gate has to be filled in
    // after it; the other way round its value would be lost.
    inputs = account::guardInputsOf(*account);
    inputs.versionGate = version_gate::currentVersionGateMode(container);
  };
  c.routerCreated = [account](router::Router& router, state::StateContainer& container) {
    // A new account asks again whether it is an admin, before the guards run (the gate does the same).
    state::StateContainer* c = &container;
    // The router is the connection's context object, so Qt drops the connection when the router is
    // destroyed. Qt calls slots in the order they were connected, which is why this comes before
    // the refresh on account changes.
    QObject::connect(account->session, &SessionManager::signedInUserChanged, &router,
                     [c] { c->invalidate(app_state::adminStatusProvider); });
    account::refreshRouterOnAccountChanges(*account, &router, &container);
    account::showFirstUseManifestoWhereSignInLands(account, &router);
    // A changed version decision refreshes the router, so the guards are asked again with the new
    // gate mode.
    version_gate::onVersionGateDecisionChanges(container, &router, [r = &router] { r->refresh(); });
    // To-dos show to their author, in the author's types.
    todo::bindTodoViewer(container, &router);
    // Pending recharges are settled for the whole run; the poller's notices show over the router's view.
    payments::startRechargeRecovery(container, router.view());
  };
  // The workspace's commands, palette and keys reach every page.
  c.wrapContent = [](state::StateContainer& container, QWidget* content) {
    // The command host sits inside the version gate, so the gate also covers the palette and the
    // commands.
    return version_gate::withVersionGate(container, workspace::withWorkspaceCommandHost(container, content));
  };
  return c;
}

}  // namespace

// Dereferences the container, client and account, so it may be called only after the callbacks
// that create them; showRootView does so.
QWidget* createRootView(AppRuntime& runtime, const QString& platformRouteName) {
  return new RootViewHost(runtime.root()->holder(), runtime.client()->session(), platformRouteName,
                          featureCustomization(&runtime.account()->context));
}

void startApp(QWidget* host, StartOptions options) {
  // One run per process; it lives until the process ends.
  AppRuntimeOptions runtimeOptions;
  // The two start options the runtime needs are moved into its own options; the stopped callback
  // goes to the start-up coroutine instead.
  runtimeOptions.configFile = std::move(options.configFile);
  runtimeOptions.openLocation = std::move(options.openLocation);
  // The initializer runs on the first call alone, so the options of a later call would not reach
  // the runtime.
  static AppRuntime* runtime = new AppRuntime(std::move(runtimeOptions));
  // The returned task is dropped on purpose: QCoro starts it at once and lets it run on without an
  // owner, and startApp returns to the event loop at the first real wait.
  runStartupReportingFailure(runtime->startupServices(host), std::move(options.stopped));
}

}  // namespace vorlen
