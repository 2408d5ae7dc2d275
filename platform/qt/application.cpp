#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

#include "platform/forms.h"
#include "platform/qt/peer.h"

struct TApplication::Toolkit {
    // QApplication keeps references to these for its whole life.
    int argc = 1;
    char name[6] = "sivia";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

namespace {

TApplication instance;
QtMessageHandler toolkit_handler = nullptr;

// Running as root or in a bare session leaves XDG_RUNTIME_DIR unset; the
// toolkit's note about it says nothing to our users.
void FilterToolkitMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
    if (toolkit_handler != nullptr) toolkit_handler(type, context, message);
}

}  // namespace

TApplication* Application = &instance;

TApplication::TApplication() : toolkit_(std::make_unique<Toolkit>()) {}

// By the time statics are destroyed, the toolkit's own statics are gone
// and tearing its objects down would touch them: whatever Shutdown did not
// end is left to the end of the process.
TApplication::~TApplication() {
    if (!toolkit_->app) return;
    for (auto& form : forms_) static_cast<void>(form.release());
    static_cast<void>(toolkit_->app.release());
}

void TApplication::Shutdown() {
    forms_.clear();
    toolkit_->app.reset();
}

void TApplication::Initialize() {
    if (toolkit_->app || QApplication::instance()) return;
    toolkit_handler = qInstallMessageHandler(FilterToolkitMessages);
    toolkit_->app = std::make_unique<QApplication>(toolkit_->argc, toolkit_->argv);
}

void TApplication::Run() {
    if (forms_.empty()) return;
    forms_.front()->Show();
    QApplication::exec();
    Shutdown();
}

void TApplication::ShowException(const Exception& e) {
    std::fprintf(stderr, "sivia: %s\n", e.Message().c_str());
    // A message box needs a screen to be seen and a user to close it.
    if (QApplication::instance() == nullptr || QApplication::platformName() == "offscreen") return;
    QMessageBox::critical(nullptr, "sivia", QString::fromStdString(e.Message()));
}
