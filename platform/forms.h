#pragma once

// The form layer the program is written against: an application object,
// forms, push buttons and multi-line text boxes, with the form's canvas to
// draw on. Implemented over the window toolkit in platform/qt/; nothing of
// the toolkit shows here.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/custom_form.h"
#include "platform/float_to_str.h"
#include "platform/form_layout.h"

// The exception class of the form layer; the program entry catches it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class TObject {
public:
    virtual ~TObject() = default;
};

// A click handler; the sender is the object clicked.
using TNotifyEvent = std::function<void(TObject* Sender)>;

struct ControlPeer;  // the toolkit's widget behind a control

class TControl : public TObject {
public:
    ~TControl() override;
    void SetVisible(bool visible);
    bool GetVisible() const;
    void SetText(const std::string& text);
    std::string GetText() const;
    int GetClientWidth() const;
    int GetClientHeight() const;
    void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }

    ControlPeer& Peer() const { return *peer_; }

protected:
    explicit TControl(std::unique_ptr<ControlPeer> peer);
    void Click();

private:
    friend struct ControlPeer;
    std::unique_ptr<ControlPeer> peer_;
    TNotifyEvent on_click_;
};

class TForm;

class TButton : public TControl {
public:
    explicit TButton(TForm& parent);
};

class TMemo : public TControl {
public:
    explicit TMemo(TForm& parent);
};

// What a form class offers its stored layout: the fields that receive its
// controls and the handlers its clicks may be bound to, by name.
class Publisher {
public:
    template <class Control>
    void Field(const std::string& name, Control*& slot) {
        fields_[name] = [&slot](TControl* control) { slot = dynamic_cast<Control*>(control); };
    }
    void Handler(const std::string& name, TNotifyEvent handler) { handlers_[name] = std::move(handler); }

private:
    friend class TForm;
    std::map<std::string, std::function<void(TControl*)>> fields_;
    std::map<std::string, TNotifyEvent> handlers_;
};

// A top-level window whose client area is a canvas. What is drawn on it
// stays until drawn over: the window shows a backing image on every repaint.
class TForm : public TControl, public TCustomForm {
public:
    TForm();
    ~TForm() override;

    // The canvas of the client area, or the one it is redirected to.
    TCanvas* GetCanvas() override;

    // Sends what is drawn on the form to another canvas (nullptr: back to
    // the client area), for drawing a form that is never shown.
    void RedirectCanvas(TCanvas* canvas) { redirect_ = canvas; }
    int GetClientWidth() const override { return TControl::GetClientWidth(); }
    int GetClientHeight() const override { return TControl::GetClientHeight(); }

    // Creates the controls of the layout, binds them to the published fields
    // and their clicks to the published handlers. An unknown class or
    // handler name throws Exception.
    void Load(const FormLayout& layout);

    void Show();
    void SetClientSize(int width, int height);

protected:
    virtual void Publish(Publisher&) {}

private:
    friend class TButton;
    friend class TMemo;
    std::vector<std::unique_ptr<TControl>> controls_;
    TCanvas* redirect_ = nullptr;
};

// Creates a form of class F from F's stored layout, F::StoredLayout().
template <class F>
std::unique_ptr<F> LoadForm() {
    auto form = std::make_unique<F>();
    form->Load(F::StoredLayout());
    return form;
}

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Starts the window toolkit.
    void Initialize();

    // Creates the form from its class's stored layout and stores it in
    // *reference; the first form created is the main window.
    template <class F>
    void CreateForm(F** reference) {
        std::unique_ptr<F> form = LoadForm<F>();
        *reference = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main window and runs the message loop until it is closed,
    // then shuts down.
    void Run();

    // Destroys the forms and stops the toolkit.
    void Shutdown();

    void ShowException(const Exception& e);

private:
    struct Toolkit;
    std::unique_ptr<Toolkit> toolkit_;
    std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* Application;
