#pragma once

#include <string>
#include <vector>

#include "platform/colors.h"

// The stored layout of a form: plain data that the application object
// applies when it creates the form. Positions and sizes are in pixels; the
// form's width and height are its outer size, frame included.

struct FontLayout {
    std::string name;
    int height = -11;  // negative: the character height in pixels
    TColor color = clWindowText;
};

struct ControlLayout {
    std::string name;        // the published field that receives the control
    std::string class_name;  // "TButton" or "TMemo"
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;             // TButton
    std::vector<std::string> lines;  // TMemo
    int tab_order = 0;
    std::string on_click;  // the published handler bound to a click, if any
};

struct FormLayout {
    std::string name;
    std::string class_name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;
    TColor color = clBtnFace;
    FontLayout font;
    std::string on_click;
    std::vector<ControlLayout> controls;
};
