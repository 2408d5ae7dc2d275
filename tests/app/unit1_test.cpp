/*
 * Drives the main window with mouse clicks and checks its controls, its report and its pixels. Go
 * hides the controls and a click on the bare window brings them back, so a test that presses twice
 * must call ClickWindow in between. Presses alternate between the paving and the data plane.
 * RunCount, Epsilon and P live outside the form and outlast it, which is why the run count and the
 * precision are set before each form is loaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <string>

#include "app/unit1.h"
#include "run/report_text.h"
#include "run/frame_run.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/peer.h"
#include "tests/app/pixels.h"

namespace {

// The real main window, shown as a user sees it, with the estimation state
// as at start-up.
class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        RunCount = 0;
        Epsilon = 0.2;
        form = LoadForm<TForm1>();
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form)));
    }

    // The assertion ends only this helper, not the test that called it; the failure is still
    // recorded.
    void PressGo() {
        ASSERT_TRUE(form->Button1->GetVisible()) << "Go can only be pressed while shown";
        QTest::mouseClick(WidgetOf(*form->Button1), Qt::LeftButton);
    }

    // (20, 20) is far above and to the left of Memo1, which begins at (376, 152).
    void ClickWindow() { QTest::mouseClick(WidgetOf(*form), Qt::LeftButton, {}, QPoint(20, 20)); }

    QImage Shown() { return WidgetOf(*form)->grab().toImage(); }

    // The report with its time cut off; the time must be a decimal number.
    std::string ReportWithoutTime() {
        const std::string text = form->Memo1->GetText();
        const std::string marker = " Temps de calcul = ";
        const std::size_t at = text.rfind(marker);
        EXPECT_NE(at, std::string::npos);
        const QString seconds = QString::fromStdString(text.substr(at + marker.size()));
        // Accepts 0, 12, 0.015 or 1.5E-5, but no sign, no comma and no bare ".5". The time differs
        // from run to run, so only its form can be checked.
        EXPECT_TRUE(QRegularExpression("^(0|[0-9]+(\\.[0-9]+)?(E-?[0-9]+)?)$").match(seconds).hasMatch())
            << seconds.toStdString();
        // The marker stays in the result, so the expected texts below end with it.
        return text.substr(0, at + marker.size());
    }
};

TEST_F(MainWindowTest, StartsWithBothControlsShownAndTheTextMemo1) {
    EXPECT_TRUE(form->Button1->GetVisible());
    EXPECT_TRUE(form->Memo1->GetVisible());
    EXPECT_EQ(form->Memo1->GetText(), "Memo1");
    EXPECT_EQ(form->Button1->GetText(), "Go");
    EXPECT_EQ(form->GetText(), "Form1");
    EXPECT_EQ(form->GetClientWidth(), 696);
    EXPECT_EQ(form->GetClientHeight(), 480);
    EXPECT_EQ(WidgetOf(*form->Memo1)->geometry(), QRect(376, 152, 193, 209));
    // Tab moves from Go to the report.
    EXPECT_EQ(WidgetOf(*form->Button1)->nextInFocusChain(), WidgetOf(*form->Memo1));
}

TEST_F(MainWindowTest, GoPavesHidesTheControlsAndReports) {
    PressGo();
    EXPECT_FALSE(form->Button1->GetVisible());
    EXPECT_FALSE(form->Memo1->GetVisible());
    // Ties the text to the box in P, whatever its value.
    EXPECT_EQ(ReportWithoutTime(),
              "SIVIA without Reduction;     \n Epsilon = 0.2   P0   = \n"
              "[" + FloatToStr(Inf(P[1])) + " , " + FloatToStr(Sup(P[1])) + "] X [" +
                  FloatToStr(Inf(P[2])) + " , " + FloatToStr(Sup(P[2])) +
                  "]--- \n Temps de calcul = ");
    // Pins the digits themselves: a change in the paving that moved P and the text together would
    // pass the check above and fail here.
    EXPECT_EQ(ReportWithoutTime(),
              "SIVIA without Reduction;     \n Epsilon = 0.2   P0   = \n"
              "[0.264113519176585 , 0.445319990448454] X [0.0526455016176608 , 0.144435403510644]"
              "--- \n Temps de calcul = ");
    // The report other programs give for a paving is the window's own.
    EXPECT_EQ(form->Memo1->GetText(), ReportText(Epsilon, P, form->seconds));

    const QImage shown = Shown();
    EXPECT_EQ(PixelAt(shown, 5, 5), clWhite);
    EXPECT_EQ(PixelAt(shown, 680, 470), clWhite);
    // Accepted p = (0.30, 0.10) lies at x = 348 + 0.30·174, y = 240 - 0.10·120.
    EXPECT_EQ(PixelAt(shown, 400, 228), clYellow);
    // Row 332 is p2 = (240 - 332) / 120, about -0.77, well below the accepted boxes near 0.05 to
    // 0.14, so their own outlines do not add to the count.
    int black = 0;
    for (int x = 0; x < shown.width(); ++x)
        if (PixelAt(shown, x, 332) == clBlack) ++black;
    EXPECT_GT(black, 100) << "outline of the first contraction";
}

TEST_F(MainWindowTest, ClickOnTheBareWindowShowsTheControls) {
    PressGo();
    ClickWindow();
    EXPECT_TRUE(form->Button1->GetVisible());
    EXPECT_TRUE(form->Memo1->GetVisible());
    // A click on the report itself must not hide anything.
    QTest::mouseClick(WidgetOf(*form->Memo1), Qt::LeftButton);
    EXPECT_TRUE(form->Button1->GetVisible());
    EXPECT_TRUE(form->Memo1->GetVisible());
}

TEST_F(MainWindowTest, SecondGoDrawsTheDataPlaneThirdThePavingAgain) {
    PressGo();
    // Kept for the comparison with the third press at the end.
    const QImage paving = Shown();
    ClickWindow();
    PressGo();
    // After a data plane press, P is the whole initial box again, not the hull the first press
    // left.
    EXPECT_EQ(ReportWithoutTime(),
              "SIVIA without Reduction;     \n Epsilon = 0.2   P0   = \n"
              "[-1000 , 1000] X [-1000 , 1000]--- \n Temps de calcul = ");
    const QImage data = Shown();
    // Measurement 2, t in [1, 7] and y in [0, 2]: its left edge (t = 1, at
    // x = 44) is blue and two pixels wide; its hull box, from t = 1.78, is
    // silver inside. Measurement 1's outline lies under its own hull box.
    EXPECT_EQ(PixelAt(data, 44, 224), clBlue);
    EXPECT_EQ(PixelAt(data, 45, 224), clBlue) << "two pixels wide";
    EXPECT_EQ(PixelAt(data, 134, 224), clSilver);
    EXPECT_EQ(PixelAt(data, 22, 100), clPurple);
    EXPECT_EQ(PixelAt(data, 5, 5), clWhite);
    // Adds up the comparisons as 0 or 1. The bounds below are loose on purpose: they ask for each
    // colour in quantity, not for an exact drawing.
    int silver = 0, purple = 0, blue = 0;
    for (int y = 0; y < data.height(); ++y)
        for (int x = 0; x < data.width(); ++x) {
            const TColor c = PixelAt(data, x, y);
            silver += c == clSilver;
            purple += c == clPurple;
            blue += c == clBlue;
        }
    EXPECT_GT(silver, 1000);
    EXPECT_GT(purple, 100);
    EXPECT_GT(blue, 100);

    ClickWindow();
    PressGo();
    // Equality of whole images: nothing of the data plane may remain, and the paving must come out
    // the same each time.
    EXPECT_EQ(Shown(), paving);
}

TEST(BoxToText, DimensionsAndEmptiness) {
    box one(1, true);
    one[1] = interval(-1000, 1000);
    EXPECT_EQ(BoxToText(one), "\n[-1000 , 1000]");
    box three(3, true);
    three[1] = interval(0.2, 0.5);
    // A single point prints its value at both ends, "[3 , 3]".
    three[2] = interval(3.0);
    three[3] = interval(-1, 0);
    EXPECT_EQ(BoxToText(three), "\n[0.2 , 0.5] X [3 , 3] X [-1 , 0]");
    // The components keep their bounds; the mark alone decides the text.
    three.empty = true;
    EXPECT_EQ(BoxToText(three), "\nempty");
}

TEST(GoCommand, AfterARunThatAcceptsNothingTheNextPressStartsAfresh) {
    // Sets by hand the starting state that the fixture gives the other tests. No wait for exposure
    // is needed, as this test neither uses the mouse nor reads pixels.
    RunCount = 0;
    Epsilon = 0.2;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->Show();
    P.empty = true;  // as a fully rejected run leaves it
    // Calls the handler directly. Had it taken P as the starting box, the empty mark would carry
    // over and the report would say "empty".
    form->Button1Click(form->Button1);
    EXPECT_FALSE(P.empty);
    EXPECT_EQ(form->Memo1->GetText().find("empty"), std::string::npos);
}

}  // namespace
