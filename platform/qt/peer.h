#pragma once

#include <QString>
#include <QWidget>

#include "platform/forms.h"

// The toolkit's side of a control. Widgets of controls belong to their
// form's widget; the form's widget belongs to the form.
struct ControlPeer {
    virtual ~ControlPeer() = default;
    virtual QWidget* Widget() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() const = 0;

    static void Click(TControl& control) { control.Click(); }
};

// The peer of a new form: a top-level FormWidget.
std::unique_ptr<ControlPeer> MakeFormPeer();

// The widget behind a control: for tests and for drawing a form elsewhere.
inline QWidget* WidgetOf(const TControl& control) { return control.Peer().Widget(); }
