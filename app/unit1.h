#pragma once

#include <string>

#include "algo/algo.h"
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

    // How Go paves: the window keeps the default; a program that drives
    // the form without showing it may choose another engine, listen to the
    // paving or give it a budget.
    PavingPlan plan;

    // The computing time of the last press, as its report gives it.
    double seconds = 0;

protected:
    void Publish(Publisher& published) override;
};

extern TForm1* Form1;

// "\n[a , b] X [c , d]" for a box of dimension 2; "\nempty" for an empty box.
std::string BoxToText(const box& b);
