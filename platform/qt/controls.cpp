#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/forms.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/peer.h"

namespace {

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct ButtonPeer : ControlPeer {
    QPushButton* button;
    explicit ButtonPeer(QWidget* parent) : button(new QPushButton(parent)) {}
    ~ButtonPeer() override { delete button; }
    QWidget* Widget() const override { return button; }
    void SetText(const QString& text) override { button->setText(text); }
    QString Text() const override { return button->text(); }
};

// A text box updated in a row (a report built in three steps) lays its text
// out once: the text is kept here and reaches the widget when the event
// loop next runs, before anything is painted. Reading it back gives the
// latest text at once.
struct MemoPeer : ControlPeer {
    QPlainTextEdit* memo;
    QString pending;
    bool waiting = false;

    explicit MemoPeer(QWidget* parent) : memo(new QPlainTextEdit(parent)) {}
    ~MemoPeer() override { delete memo; }
    QWidget* Widget() const override { return memo; }
    void SetText(const QString& text) override {
        pending = text;
        if (waiting) return;
        waiting = true;
        // Tied to the widget: a memo destroyed first cancels the update.
        QTimer::singleShot(0, memo, [this] { Show(); });
    }
    QString Text() const override { return waiting ? pending : memo->toPlainText(); }
    void Show() {
        if (!waiting) return;
        waiting = false;
        memo->setPlainText(pending);
    }
};

struct FormPeer : ControlPeer {
    FormWidget* form = new FormWidget;
    ~FormPeer() override { delete form; }
    QWidget* Widget() const override { return form; }
    void SetText(const QString& text) override { form->setWindowTitle(text); }
    QString Text() const override { return form->windowTitle(); }
};

}  // namespace

std::unique_ptr<ControlPeer> MakeFormPeer() { return std::make_unique<FormPeer>(); }

TControl::TControl(std::unique_ptr<ControlPeer> peer) : peer_(std::move(peer)) {}
TControl::~TControl() = default;

void TControl::Click() {
    if (on_click_) on_click_(this);
}

void TControl::SetVisible(bool visible) { peer_->Widget()->setVisible(visible); }
bool TControl::GetVisible() const { return peer_->Widget()->isVisible(); }
void TControl::SetText(const std::string& text) { peer_->SetText(ToQString(text)); }
std::string TControl::GetText() const { return peer_->Text().toStdString(); }
int TControl::GetClientWidth() const { return peer_->Widget()->width(); }
int TControl::GetClientHeight() const { return peer_->Widget()->height(); }

TButton::TButton(TForm& parent) : TControl(std::make_unique<ButtonPeer>(WidgetOf(parent))) {
    auto* button = static_cast<QPushButton*>(WidgetOf(*this));
    QObject::connect(button, &QPushButton::clicked, [this] { ControlPeer::Click(*this); });
}

TMemo::TMemo(TForm& parent) : TControl(std::make_unique<MemoPeer>(WidgetOf(parent))) {}
