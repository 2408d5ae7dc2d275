/*
 * Describes the main window as data, a form holding a button and a memo. Control and handler names
 * are strings that must match those TForm1::Publish registers.
 */
#include "app/unit1.h"

// The stored layout of Form1.
const FormLayout& TForm1::StoredLayout() {
    // The lambda runs on the first call only; later calls return the same object.
    static const FormLayout layout = [] {
        FormLayout form;
        form.name = "Form1";
        form.class_name = "TForm1";
        form.left = 192;
        form.top = 107;
        form.width = 696;
        form.height = 480;
        form.caption = "Form1";
        form.color = clBtnFace;
        form.font = {"MS Sans Serif", -11, clWindowText};
        form.on_click = "FormClick";

        ControlLayout button;
        button.name = "Button1";
        button.class_name = "TButton";
        button.left = 408;
        button.top = 72;
        button.width = 75;
        button.height = 25;
        button.caption = "Go";
        button.tab_order = 0;
        button.on_click = "Button1Click";

        ControlLayout memo;
        memo.name = "Memo1";
        memo.class_name = "TMemo";
        memo.left = 376;
        memo.top = 152;
        memo.width = 193;
        memo.height = 209;
        memo.lines = {"Memo1"};
        memo.tab_order = 1;

        // Copies both controls, so they must be completely filled in before this line.
        form.controls = {button, memo};
        return form;
    }();
    return layout;
}
