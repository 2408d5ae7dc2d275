/*
 * Gathers what is written round a press's picture: the window shown, the axis names, the legend
 * and the caption. A paving and a data plane take separate branches after sharing the size and the
 * precision text. The paving's caption reads the global P as it stands, so the call has to follow
 * the paving, as it does in RunPress.
 */
#include "cli/press_axes.h"

#include <string>

#include "floats/float_text.h"

namespace {

std::string Short(double v) {
    return floats::Printed(v, 'g', 6);
}

}  // namespace

AxesRequest AxesOfPress(const CliOptions& o, const PavingRequest& request, const PressDrawing& drawing, bool paving,
                        StopReason stopped, bool inside) {
    AxesRequest r;
    r.plot_width = o.width;
    r.plot_height = o.height;
    const std::string precision = "precision " + Short(o.epsilon) + (o.rigorous ? ", proven" : "");
    if (paving) {
        r.view = drawing.parameter_view.value_or(parameter_plane);
        const std::vector<std::string> names = ParameterNames(o);
        // Components count from 1 and names from 0, so component 2 is names[1]; a plot_vertical of
        // 0 leaves the y axis unnamed.
        r.x_name = names[static_cast<std::size_t>(drawing.plot_horizontal - 1)];
        r.y_name = drawing.plot_vertical > 0 ? names[static_cast<std::size_t>(drawing.plot_vertical - 1)] : "";
        r.legend = {{clYellow, clYellow, true, "accepted, undetermined"},
                    {clWhite, clBlack, false, "a box at a contraction pass"},
                    {clWhite, clSilver, true, "white: rejected or not reached"}};
        // Projected, boxes of more than two components are drawn without
        // their outlines (FrameDrawer).
        if (request.initial.size() > 2) r.legend.erase(r.legend.begin() + 1);
        // Has to follow the erase above, which goes by position: with green already in front,
        // begin() + 1 would be the yellow entry.
        if (o.rigorous && inside) r.legend.insert(r.legend.begin(), {clGreen, clGreen, true, "proven inside"});
        r.caption = precision + ": ";
        if (P.empty) r.caption += "no box accepted";
        else
            for (int i = 1; i <= P.dim; ++i)
                r.caption += (i > 1 ? ", " : "") + names[static_cast<std::size_t>(i - 1)] + " in [" + Short(Inf(P[i])) +
                             ", " + Short(Sup(P[i])) + "]";
        // Added after either wording, so that "no box accepted" from a paving cut short is seen to
        // be unfinished.
        if (stopped != StopReason::none) r.caption += std::string(" (stopped: ") + StopReasonName(stopped) + ")";
    } else {
        r.view = drawing.data_view.value_or(data_plane);
        r.x_name = "t";
        r.y_name = "y";
        // The last two entries are one phrase broken over two lines, the second with white for
        // both its colours.
        r.legend = {{clWhite, clBlue, false, "a measurement"},
                    {clSilver, clPurple, true, "times and outputs the"},
                    {clWhite, clWhite, false, "accepted boxes explain"}};
        if (HasOwnModel(request))
            r.legend = {{clWhite, clBlue, false, "a measurement"},
                        {clSilver, clPurple, true, "the model over the"},
                        {clWhite, clWhite, false, "accepted boxes"}};
        r.caption = "data plane of the last paving, " + precision;
    }
    return r;
}
