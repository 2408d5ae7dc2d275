#include "explorer/explorer_window.h"

#include <QLabel>
#include <QResizeEvent>
#include <QLineEdit>

#include "explorer/window_parts.h"

// The status line, and the caption of an export: what was paved and what
// came of it.
namespace explorer {
namespace {

// Six significant digits, rounded to nearest and not outward, so the text can be slightly narrower
// than the interval.
QString IntervalText(const rigorous::Interval& x) {
    if (IsEmpty(x)) return "empty";
    return "[" + QString::number(x.lo, 'g', 6) + ", " + QString::number(x.hi, 'g', 6) + "]";
}

}  // namespace

QString ExplorerWindow::Status() const {
    // The order decides: an error hides everything else, even a result that is present.
    if (!error_.isEmpty()) return error_;
    if (!result_) return "paving…";
    const PavingResult& r = *result_;
    // Replaying: which event of how many, and the counts so far.
    const bool stepping = r.events && replayed_ < EventCount(r);
    // Without recorded events, or once the replay has reached the last one, the final counts are
    // shown.
    const PavingCounts c = stepping ? counts_so_far_ : r.counts;
    QString text = stepping ? QString("event %1 of %2: ").arg(replayed_).arg(EventCount(r)) : QString();
    text += QString("%1 contractions: %2 accepted, %3 inside, %4 rejected")
                .arg(c.contractions)
                .arg(c.accepted)
                .arg(c.inside)
                .arg(c.rejected);
    text += stepping ? QString(" so far") : QString("; %1 s").arg(r.seconds, 0, 'f', 4);
    if (answer_) {
        QStringList at;
        for (std::size_t i = 0; i < answer_->parameters.size() && i < r.request.names.size(); ++i)
            at << QString("%1 = %2").arg(QString::fromStdString(r.request.names[i])).arg(answer_->parameters[i], 0, 'g', 6);
        QStringList missed;
        // Indices count from 0 and the text from 1: missed {0, 4} reads "misses measurements 1,
        // 5".
        for (int m : answer_->missed) missed << QString::number(m + 1);
        text += "; asked " + at.join(", ") +
                (answer_->explains_all ? QString(": explains every measurement (proven)")
                                       : ": misses measurement" + QString(missed.size() > 1 ? "s " : " ") + missed.join(", "));
    }
    for (std::size_t i = 0; i < r.hull.size(); ++i)
        text += QString("; %1 in %2").arg(QString::fromStdString(r.request.names[i]), IntervalText(r.hull[i]));
    if (!r.ranges.empty()) text += r.ranges_refined ? "; certified ranges" : "; certified ranges (refining)";
    // A parameter whose minimum has no finite upper bound is passed over, so no infinite range is
    // printed.
    for (std::size_t i = 0; i < r.ranges.size() && i < r.request.names.size(); ++i)
        if (std::isfinite(r.ranges[i].min.hi))
            text += QString("; %1 min in [%2, %3], max in [%4, %5]")
                        .arg(QString::fromStdString(r.request.names[i]))
                        .arg(r.ranges[i].min.lo, 0, 'g', 6)
                        .arg(r.ranges[i].min.hi, 0, 'g', 6)
                        .arg(r.ranges[i].max.lo, 0, 'g', 6)
                        .arg(r.ranges[i].max.hi, 0, 'g', 6);
    if (!r.events) text += "; too many events to replay";
    return text;
}

void ExplorerWindow::SetStatus(const QString& text) {
    status_->setText(text);
    FitStatus();
}

void ExplorerWindow::FitStatus() {
    // The status bar asks a wrapping label neither how tall it wants to be
    // at its width nor keeps it from its tall size hint; and a label's
    // height for a width is never below its minimum height: let go of the
    // height first, then hold the label to the lines its text takes.
    const int width = std::max(100, status_->width());
    status_->setMinimumHeight(0);
    status_->setMaximumHeight(QWIDGETSIZE_MAX);
    const int height = status_->heightForWidth(width);
    if (height > 0) status_->setFixedHeight(height);
}

bool ExplorerWindow::eventFilter(QObject* watched, QEvent* event) {
    // The label's width follows the window's only once the status bar is
    // laid out anew: its height is found again then.
    if (watched == status_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        FitStatus();
    return QMainWindow::eventFilter(watched, event);
}

QString ExplorerWindow::Caption() const {
    QString text = "precision " + Number(Epsilon());
    // Before there is a result, only the precision can be stated.
    if (!result_) return text;
    const PavingRequest& r = result_->request;
    const bool proven = IsProven(r);
    text += proven ? ", proven arithmetic" : ", the window's arithmetic (estimated)";
    text += QString(", %1 measurements").arg(r.rows.size());
    if (r.outliers > 0) text += QString(", up to %1 left out").arg(r.outliers);
    if (!model_->text().trimmed().isEmpty()) text += ", model y(t) = " + model_->text().trimmed();
    return text + "; " + Status();
}

}  // namespace explorer
