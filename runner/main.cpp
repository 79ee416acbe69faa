#include "app_entry.h"
#include "frame/startup/vorlen_application.h"
#include "host/method_channel.h"
#include "main_window.h"
#include "update_channel.h"

int main(int argc, char** argv) {
  vorlen::VorlenApplication app(argc, argv);
  vorlen::runner::MainWindow window;
  vorlen::runner::finishLaunching(window, vorlen::MethodChannels::instance());
  window.show();
  vorlen::startApp(window.hostView());
  return app.exec();
}
