/*
 * Tests that a form builds itself from a layout description and keeps what is drawn on it.
 * SampleForm supplies both halves of the binding: Layout names a control and its handlers, and
 * Publish ties those names to a member and to click counters. The BackingImageTest cases start
 * from one rectangle drawn in SetUp, then repaint or resize the widget and read pixels from a grab
 * of it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/forms.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/peer.h"
#include "tests/app/pixels.h"

namespace {

// A form with one button bound by name, as a stored layout describes it.
class SampleForm : public TForm {
public:
    TButton* Ok = nullptr;
    int clicks = 0;
    int form_clicks = 0;

    // The handler's name is a parameter so that a test can ask for one Publish does not offer.
    static FormLayout Layout(std::string handler = "OkClick") {
        FormLayout form;
        form.name = "Sample";
        form.width = 300;
        form.height = 200;
        form.caption = "Sample";
        form.on_click = "SampleClick";
        ControlLayout ok;
        ok.name = "Ok";
        ok.class_name = "TButton";
        ok.left = 10;
        ok.top = 20;
        ok.width = 50;
        ok.height = 25;
        ok.caption = "OK";
        ok.on_click = handler;
        form.controls = {ok};
        return form;
    }

protected:
    // These names must match the ones in Layout, since Load connects the two by text alone.
    void Publish(Publisher& p) override {
        p.Field("Ok", Ok);
        p.Handler("OkClick", [this](TObject*) { ++clicks; });
        p.Handler("SampleClick", [this](TObject*) { ++form_clicks; });
    }
};

TEST(FormLoad, CreatesBindsAndPlacesTheControls) {
    SampleForm form;
    form.Load(SampleForm::Layout());
    ASSERT_NE(form.Ok, nullptr);
    EXPECT_EQ(form.Ok->GetText(), "OK");
    EXPECT_EQ(WidgetOf(*form.Ok)->geometry(), QRect(10, 20, 50, 25));
    EXPECT_EQ(form.GetText(), "Sample");
    EXPECT_EQ(form.GetClientWidth(), 300) << "no frame offscreen: the client area is the outer size";
    EXPECT_EQ(form.GetClientHeight(), 200);

    form.Show();
    QTest::mouseClick(WidgetOf(*form.Ok), Qt::LeftButton);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(form.form_clicks, 0) << "a click on a control is not a click on the form";
    // The button covers x 10 to 59 and y 20 to 44, so (200, 150) hits the bare form.
    QTest::mouseClick(WidgetOf(form), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(form.form_clicks, 1);
}

TEST(FormLoad, UnknownHandlerOrClassIsAnException) {
    SampleForm form;
    EXPECT_THROW(form.Load(SampleForm::Layout("NoSuchClick")), Exception);
    // Starts again from the valid handler name, so the class name is the only thing left that can
    // cause the exception.
    FormLayout odd = SampleForm::Layout();
    odd.controls[0].class_name = "TListBox";
    SampleForm other;
    EXPECT_THROW(other.Load(odd), Exception);
}

class BackingImageTest : public ::testing::Test {
protected:
    SampleForm form;

    void SetUp() override {
        form.Load(SampleForm::Layout());
        form.Show();
        // With the button hidden, a grab holds nothing but the drawing and the form's face.
        form.Ok->SetVisible(false);
        TCanvas& canvas = *form.GetCanvas();
        canvas.Brush.SetColor(clYellow);
        canvas.Pen.SetColor(clBlue);
        // Covers x 100 to 199 and y 50 to 149, with a blue edge around yellow; the tests below
        // take their sample points from this.
        canvas.Rectangle(100, 50, 200, 150);
    }

    QImage Shown() { return WidgetOf(form)->grab().toImage(); }
};

TEST_F(BackingImageTest, DrawingSurvivesRepaints) {
    WidgetOf(form)->repaint();
    // Hiding and showing makes the widget paint anew, so the drawing has to come from a stored
    // image rather than from the screen.
    WidgetOf(form)->hide();
    WidgetOf(form)->show();
    WidgetOf(form)->repaint();
    const QImage shown = Shown();
    EXPECT_EQ(PixelAt(shown, 150, 100), clYellow);
    EXPECT_EQ(PixelAt(shown, 100, 100), clBlue);
    EXPECT_EQ(PixelAt(shown, 199, 100), clBlue);
    EXPECT_EQ(PixelAt(shown, 200, 100), clBtnFace) << "the right edge is excluded";
    EXPECT_EQ(PixelAt(shown, 10, 10), clBtnFace);
}

TEST_F(BackingImageTest, ResizeKeepsWhatIsDrawnAndFillsNewAreaWithTheFace) {
    // Grows from 300 by 200, so (350, 250) lies in new area both to the right and below.
    WidgetOf(form)->resize(400, 300);
    EXPECT_EQ(form.GetClientWidth(), 400);
    const QImage shown = Shown();
    EXPECT_EQ(PixelAt(shown, 150, 100), clYellow);
    EXPECT_EQ(PixelAt(shown, 350, 250), clBtnFace);

}

// The backing image only grows: shrinking and enlarging again shows the same
// pixels, and what is drawn while shrunk stays within the client area.
TEST_F(BackingImageTest, ShrinkThenEnlargeShowsTheSamePixels) {
    const QImage before = Shown();
    WidgetOf(form)->resize(120, 80);
    // (110, 60) is inside both the rectangle and the shrunk 120 by 80 area.
    EXPECT_EQ(PixelAt(Shown(), 110, 60), clYellow);
    TCanvas& canvas = *form.GetCanvas();
    canvas.Brush.SetColor(clPurple);
    canvas.Pen.SetColor(clPurple);
    canvas.Rectangle(0, 0, 300, 200);  // reaches beyond the shrunk client area
    WidgetOf(form)->resize(before.width(), before.height());
    const QImage after = Shown();
    // The last pixel of the shrunk area, so purple reaches right up to its corner.
    EXPECT_EQ(PixelAt(after, 119, 79), clPurple);
    EXPECT_EQ(PixelAt(after, 150, 100), clYellow) << "out of sight while shrunk, kept";
    // Everything right of x = 119 must equal the first grab; purple that had spilled past the
    // shrunk width would show up here.
    EXPECT_EQ(after.copy(120, 0, before.width() - 120, before.height()),
              before.copy(120, 0, before.width() - 120, before.height()));

    WidgetOf(form)->resize(before.width() + 50, before.height());
    EXPECT_EQ(PixelAt(Shown(), before.width() + 20, 10), clBtnFace) << "new area takes the face";
}

}  // namespace
