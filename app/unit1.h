#pragma once

#include <string>

#include "run/frame_run.h"
#include "interval/box.h"
#include "platform/forms.h"

// The main window: the Go button, the report box, and a click on the bare
// window that brings them back.
class TForm1 : public TForm {
public:  // published: named by the stored layout
    TButton* Button1 = nullptr;
    TMemo* Memo1 = nullptr;
    void Button1Click(TObject* Sender);
    void FormClick(TObject* Sender);

public:
    static const FormLayout& StoredLayout();

    // What Go paves and how it draws it: the window keeps the defaults; a
    // program that drives the form without showing it may ask for another
    // paving. The precision is always Epsilon's, as the report says.
    PavingRequest request;
    PressDrawing drawing;

    // What Go does, with the paving told to `run` as well (counts, box
    // lists), within its budget.
    void Press(const PavingRun& run);

    // The computing time of the last press, as its report gives it.
    double seconds = 0;

protected:
    void Publish(Publisher& published) override;
};

extern TForm1* Form1;

// "\n[a , b] X [c , d]" for a box of dimension 2; "\nempty" for an empty box.
std::string BoxToText(const box& b);
