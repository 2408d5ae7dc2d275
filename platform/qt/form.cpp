/*
 * Builds a form from its stored layout and ties it to the widget behind it. Load first collects
 * the published fields and handlers, then sets up the window, and last creates, fills and binds
 * each control. The form owns the controls; a published field gets a plain pointer, valid only
 * while the form keeps its control.
 */
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <cstdlib>

#include "platform/forms.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/peer.h"

namespace {

FormWidget& WidgetOfForm(const TForm& form) { return *static_cast<FormWidget*>(WidgetOf(form)); }

std::unique_ptr<TControl> MakeControl(TForm& form, const std::string& class_name) {
    if (class_name == "TButton") return std::make_unique<TButton>(form);
    if (class_name == "TMemo") return std::make_unique<TMemo>(form);
    throw Exception("Class " + class_name + " not found");
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace

TForm::TForm() : TControl(MakeFormPeer()) {
    FormWidget& widget = WidgetOfForm(*this);
    widget.on_click = [this] { ControlPeer::Click(*this); };
}

TForm::~TForm() {
    // The controls' widgets go with the form's widget, after them.
    controls_.clear();
}

TCanvas* TForm::GetCanvas() { return redirect_ != nullptr ? redirect_ : &WidgetOfForm(*this).Canvas(); }

void TForm::SetClientSize(int width, int height) { WidgetOfForm(*this).resize(width, height); }

void TForm::Show() { WidgetOfForm(*this).show(); }

void TForm::Load(const FormLayout& layout) {
    Publisher published;
    Publish(published);
    // An empty name means no handler, while an unknown one throws. The handler is returned by
    // copy, so it outlives the local Publisher.
    auto handler = [&](const std::string& name) -> TNotifyEvent {
        if (name.empty()) return nullptr;
        const auto found = published.handlers_.find(name);
        if (found == published.handlers_.end()) throw Exception("Method " + name + " not found");
        return found->second;
    };

    FormWidget& widget = WidgetOfForm(*this);
    widget.setObjectName(QString::fromStdString(layout.name));
    widget.move(layout.left, layout.top);
    widget.SetOuterSize(QSize(layout.width, layout.height));
    SetText(layout.caption);
    widget.SetFace(ToQColor(layout.color));
    // The stored font is not on every system: the system's own sans-serif
    // at the same pixel height stands in for it.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The stored height is negative for a character height, and a pixel size must be positive: -11
    // becomes 11.
    font.setPixelSize(std::abs(layout.font.height));
    widget.setFont(font);
    SetOnClick(handler(layout.on_click));

    std::vector<std::pair<int, QWidget*>> tab_order;
    for (const ControlLayout& c : layout.controls) {
        std::unique_ptr<TControl> control = MakeControl(*this, c.class_name);
        QWidget* w = WidgetOf(*control);
        w->setObjectName(QString::fromStdString(c.name));
        w->setGeometry(c.left, c.top, c.width, c.height);
        control->SetText(c.class_name == "TMemo" ? JoinLines(c.lines) : c.caption);
        control->SetOnClick(handler(c.on_click));
        tab_order.emplace_back(c.tab_order, w);
        const auto field = published.fields_.find(c.name);
        // A control without a published field is still created. The field's typed cast leaves the
        // slot null if the class differs. This must come before the move below, which empties the
        // local pointer.
        if (field != published.fields_.end()) field->second(control.get());
        controls_.push_back(std::move(control));
    }
    // Stable, so controls with equal tab orders keep their layout order.
    std::stable_sort(tab_order.begin(), tab_order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Links each widget to its predecessor: tab orders 2, 0, 1 are sorted first, then chained 0 to
    // 1 and 1 to 2.
    for (std::size_t i = 1; i < tab_order.size(); ++i)
        QWidget::setTabOrder(tab_order[i - 1].second, tab_order[i].second);
}
